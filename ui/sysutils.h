#pragma once
// The class library's run-time routines: the string list, conversions, date and
// time texts, and the errors with their exact texts.
#include <functional>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/platform.h"

namespace ui {

using platform::DateTime;
using platform::DeviceError;
using platform::Error;
using platform::ImageError;
using platform::InOutError;

// "List index out of bounds (%d)"
class ListError : public Error {
public:
    explicit ListError(int index);
};

// "'%s' is not a valid integer value", "'%s' is not a valid time"
class ConvertError : public Error {
public:
    using Error::Error;
};

// "Cannot make a visible window modal", ...
class InvalidOperation : public Error {
public:
    using Error::Error;
};

// An ordered list of text lines. Every index is checked.
class StringList {
public:
    StringList() = default;
    StringList(std::initializer_list<std::string> lines) : lines_(lines) {}

    int count() const { return static_cast<int>(lines_.size()); }
    bool empty() const { return lines_.empty(); }
    const std::string& at(int i) const;
    const std::string& operator[](int i) const { return at(i); }
    void set(int i, const std::string& s);
    void add(const std::string& s);
    void insert(int i, const std::string& s);
    void remove(int i);
    void clear();
    void assign(const std::vector<std::string>& lines);
    const std::vector<std::string>& lines() const { return lines_; }
    int indexOf(const std::string& s) const; // exact; -1 when absent

    // CR, LF and CR LF end a line; a last line without an end counts; a leading
    // UTF-8 byte-order mark is skipped.
    void setText(const std::string& bytes);
    // Every line followed by CR LF; an empty list gives "".
    std::string text() const;

    // Load through the platform (raises its InOutError); save atomically.
    void loadFromFile(platform::Platform& p, const std::string& path);
    void saveToFile(platform::Platform& p, const std::string& path) const;

    // Runs after every change; list controls mirror their items through it.
    std::function<void()> onChange;

    bool operator==(const StringList& o) const { return lines_ == o.lines_; }

private:
    void changed() {
        if (onChange) onChange();
    }
    std::vector<std::string> lines_;
};

int StrToInt(const std::string& s);
std::string IntToStr(long long v);
std::string Trim(const std::string& s);
std::string UpperCase(const std::string& s); // ASCII only
std::string LowerCase(const std::string& s); // ASCII only
std::string ExtractFileName(const std::string& path);
std::string ExtractFilePath(const std::string& path);

// Dates as days since 1899-12-30, the fraction the time of day.
DateTime EncodeDate(int year, int month, int day);
DateTime EncodeTime(int hour, int minute, int second, int ms = 0);
void DecodeDate(DateTime dt, int& year, int& month, int& day);
void DecodeTime(DateTime dt, int& hour, int& minute, int& second, int& ms);
int DayOfWeek(DateTime dt); // 1 = Sunday .. 7 = Saturday
DateTime TimeOf(DateTime dt);  // the fraction of the day
// "H:MM" or "HH:MM", seconds optional; hour 0-23, minute and second 0-59.
// Anything else raises "'%s' is not a valid time".
DateTime StrToTime(const std::string& s);
// Format patterns: "hh", "nn"/"mm" after "hh", "ss", "dd", "mm", "yyyy", "/"
// (the date separator), ":" and literal text; "dddd" the day name.
std::string FormatDateTime(const std::string& format, DateTime dt, char dateSeparator = '/');
// Two times of day less than a millisecond apart are equal.
bool SameTime(DateTime a, DateTime b);

} // namespace ui
