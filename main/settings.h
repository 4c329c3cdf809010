#pragma once
// Values of the product that are settings rather than code.
#include <string>

namespace zelvanor::settings {

// The product web site's host name: no scheme, no path.
inline const std::string ProductWebHost = "zelvanor.example";
// Where users write to the maker.
inline const std::string ContactMailAddress = "support@zelvanor.example";
// The preset of the site entry dialogs and the design item of both site lists.
inline const std::string SampleHost = "www.example.com";

} // namespace zelvanor::settings
