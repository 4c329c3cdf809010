#pragma once
// The error types of the class library and the platform layer. Every error the
// program can raise derives from Error, so the few places that catch errors
// themselves (autostart, the pop-ups' sound) catch one type.
#include <stdexcept>
#include <string>

namespace platform {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Input/output: "File not found", "File access denied", "Disk full", ...
class InOutError : public Error {
public:
    using Error::Error;
};

// An input/output error that left a file of the user's under another name;
// the text says where. The user must hear of it, so it is always told.
class KeptFileError : public InOutError {
public:
    using InOutError::InOutError;
};

// A multimedia device refused to open a file; the text is the device's own.
class DeviceError : public Error {
public:
    using Error::Error;
};

// An icon or image file could not be loaded.
class ImageError : public Error {
public:
    using Error::Error;
};

// Maps a Windows error code to the text the class library shows for it.
std::string ioErrorText(unsigned long code);

} // namespace platform
