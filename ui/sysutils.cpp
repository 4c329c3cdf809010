/*
 * Implements a checked list of text lines whose every change ends in changed(), which runs
 * onChange so a bound list control can follow, plus line-break splitting and joining for its
 * files, integer parsing with an exact 32-bit range, ASCII trimming and case, and dates as days
 * from 1899-12-30 with the time as the day's fraction. Dates go through serial(), a Gregorian day
 * count from 0001-01-01, offset by kEpoch. Bad input raises ListError or ConvertError.
 */
#include "ui/sysutils.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ui {

ListError::ListError(int index) : Error("List index out of bounds (" + std::to_string(index) + ")") {}

// --- StringList

const std::string& StringList::at(int i) const {
    // Valid indices run from 0 to count() - 1; a negative index throws too.
    if (i < 0 || i >= count()) throw ListError(i);
    return lines_[static_cast<size_t>(i)];
}

void StringList::set(int i, const std::string& s) {
    if (i < 0 || i >= count()) throw ListError(i);
    lines_[static_cast<size_t>(i)] = s;
    changed();
}

void StringList::add(const std::string& s) {
    lines_.push_back(s);
    changed();
}

void StringList::insert(int i, const std::string& s) {
    // Unlike at(), count() itself is allowed and appends: with three lines insert(3, s) adds a
    // fourth, insert(4, s) throws.
    if (i < 0 || i > count()) throw ListError(i);
    lines_.insert(lines_.begin() + i, s);
    changed();
}

void StringList::remove(int i) {
    if (i < 0 || i >= count()) throw ListError(i);
    lines_.erase(lines_.begin() + i);
    changed();
}

void StringList::clear() {
    lines_.clear();
    changed();
}

void StringList::assign(const std::vector<std::string>& lines) {
    // A clear, then the new lines: a list box showing it loses its selection.
    if (!lines_.empty()) {
        lines_.clear();
        changed();
    }
    lines_ = lines;
    changed();
}

int StringList::indexOf(const std::string& s) const {
    for (int i = 0; i < count(); ++i)
        if (lines_[static_cast<size_t>(i)] == s) return i;
    return -1;
}

// "a\r\nb\n\nc" gives a, b, an empty line and c; "a\n" gives only a, since pending is cleared at
// the break; an empty text gives no lines. onChange runs once, after the whole list is replaced.
void StringList::setText(const std::string& bytes) {
    std::vector<std::string> out;
    size_t i = 0;
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) i = 3;
    std::string line;
    bool pending = false;
    for (; i < bytes.size(); ++i) {
        char c = bytes[i];
        if (c == '\r' || c == '\n') {
            out.push_back(line);
            line.clear();
            pending = false;
            // Without this step the LF of a CR LF pair would close a second, empty line.
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else {
            line += c;
            pending = true;
        }
    }
    if (pending) out.push_back(line);
    lines_ = std::move(out);
    changed();
}

// Lines round-trip through setText: a and b become "a\r\nb\r\n" and read back as the same two
// lines.
std::string StringList::text() const {
    std::string s;
    for (const auto& l : lines_) {
        s += l;
        s += "\r\n";
    }
    return s;
}

void StringList::loadFromFile(platform::Platform& p, const std::string& path) { setText(p.readFile(path)); }

void StringList::saveToFile(platform::Platform& p, const std::string& path) const {
    // The temporary file lies in the program folder, where no data file of
    // another name can be hit by it.
    platform::writeFileAtomic(p, path, text(), platform::exeFolder(p));
}

// --- conversions

int StrToInt(const std::string& s) {
    // Decimal with an optional sign; leading blanks are skipped, trailing ones are not.
    size_t b = 0;
    while (b < s.size() && s[b] == ' ') ++b;
    // "  -12" gives -12, "12 " throws, and "+" or an empty text throws because no digit follows.
    std::string t = s.substr(b);
    bool ok = !t.empty();
    long long v = 0;
    size_t i = 0;
    bool neg = false;
    if (ok && (t[0] == '+' || t[0] == '-')) {
        neg = t[0] == '-';
        i = 1;
    }
    if (i >= t.size()) ok = false;
    for (; ok && i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') {
            ok = false;
            break;
        }
        v = v * 10 + (t[i] - '0');
        // Stops once the magnitude passes 2147483648, so the long long never overflows; that one
        // value passes for the negative limit: "-2147483648" is accepted, "2147483648" fails
        // below.
        if (v > 2147483648LL) ok = false;
    }
    if (neg) v = -v;
    if (ok && (v > 2147483647LL || v < -2147483648LL)) ok = false;
    if (!ok) throw ConvertError("'" + s + "' is not a valid integer value");
    return static_cast<int>(v);
}

std::string IntToStr(long long v) { return std::to_string(v); }

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return s.substr(b, e - b);
}

std::string UpperCase(const std::string& s) {
    std::string r = s;
    for (auto& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return r;
}

std::string LowerCase(const std::string& s) {
    std::string r = s;
    for (auto& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return r;
}

// "C:\dir\f.txt" and "C:f.txt" both give "f.txt"; a path ending in a separator gives "".
std::string ExtractFileName(const std::string& path) {
    auto pos = path.find_last_of("\\/:");
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

std::string ExtractFilePath(const std::string& path) { return platform::folderOf(path); }

// --- dates: days from 1899-12-30

namespace {
bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int daysBefore(int y, int m) {
    static const int cum[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    return cum[m - 1] + (m > 2 && leap(y) ? 1 : 0);
}
// Days from 0001-01-01 to y-m-d.
long long serial(int y, int m, int d) {
    long long yy = y - 1;
    return yy * 365 + yy / 4 - yy / 100 + yy / 400 + daysBefore(y, m) + d - 1;
}
const long long kEpoch = serial(1899, 12, 30);
} // namespace

// Day 0 is 1899-12-30, so EncodeDate(1900, 1, 1) is 2 and earlier dates are negative.
DateTime EncodeDate(int year, int month, int day) { return static_cast<double>(serial(year, month, day) - kEpoch); }

DateTime EncodeTime(int hour, int minute, int second, int ms) {
    return (((hour * 60 + minute) * 60 + second) * 1000.0 + ms) / 86400000.0;
}

void DecodeDate(DateTime dt, int& year, int& month, int& day) {
    long long n = static_cast<long long>(std::floor(dt)) + kEpoch; // days since 0001-01-01
    // No year has more than 366 days, so this guess is never past the true year and the loop only
    // steps forward: for dt = 2 it starts at 1896 and stops at 1900, giving January 1.
    int y = static_cast<int>(n / 366) + 1;
    while (serial(y + 1, 1, 1) <= n) ++y;
    int m = 1;
    while (m < 12 && serial(y, m + 1, 1) <= n) ++m;
    year = y;
    month = m;
    day = static_cast<int>(n - serial(y, m, 1)) + 1;
}

void DecodeTime(DateTime dt, int& hour, int& minute, int& second, int& ms) {
    double frac = dt - std::floor(dt);
    // Rounded to the millisecond; a fraction within half a millisecond of midnight would round to
    // a full day, which the clamp keeps at 23:59:59.999.
    long long t = std::llround(frac * 86400000.0);
    if (t >= 86400000LL) t = 86399999LL;
    hour = static_cast<int>(t / 3600000);
    minute = static_cast<int>(t / 60000 % 60);
    second = static_cast<int>(t / 1000 % 60);
    ms = static_cast<int>(t % 1000);
}

int DayOfWeek(DateTime dt) {
    // 1899-12-30 was a Saturday.
    long long d = static_cast<long long>(std::floor(dt));
    // The double modulo keeps negative days in range: day 0 returns 7 (Saturday), day 1 returns 1
    // (Sunday), day -1 returns 6 (Friday).
    int w = static_cast<int>(((d + 6) % 7 + 7) % 7); // 0 = Sunday
    return w + 1;
}

DateTime TimeOf(DateTime dt) { return dt - std::floor(dt); }

DateTime StrToTime(const std::string& s) {
    auto fail = [&]() -> DateTime { throw ConvertError("'" + s + "' is not a valid time"); };
    int parts[3] = {0, 0, 0};
    int n = 0;
    size_t i = 0;
    while (true) {
        size_t start = i;
        // Each part takes one or two digits, so "9:5" reads as 9:05 and "123:00" fails when its
        // third digit stands where a colon must.
        int v = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - start < 2) v = v * 10 + (s[i++] - '0');
        if (i == start) return fail();
        parts[n++] = v;
        if (i == s.size()) break;
        if (s[i] != ':' || n == 3) return fail();
        ++i;
    }
    if (n < 2 || parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return fail();
    return EncodeTime(parts[0], parts[1], parts[2]);
}

bool SameTime(DateTime a, DateTime b) { return std::fabs(a - b) * 86400000.0 < 1.0; }

// Letters match case-insensitively through OR 0x20, and each run of one letter is one field. "m"
// means minutes when an "h" run came earlier and no minutes were written since, otherwise the
// month; "n" is always minutes. For EncodeDate(1900, 1, 1), "d/m/yy" with separator '-' gives
// "1-1-00".
std::string FormatDateTime(const std::string& format, DateTime dt, char dateSeparator) {
    static const char* const days[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    int y, mo, d, h, mi, s, ms;
    DecodeDate(dt, y, mo, d);
    DecodeTime(dt, h, mi, s, ms);
    // A difference of times keeps its whole hours beyond a day out; the
    // countdown never spans one.
    auto two = [](int v) {
        char b[8];
        std::snprintf(b, sizeof b, "%02d", v);
        return std::string(b);
    };
    std::string out;
    bool afterHour = false;
    size_t i = 0;
    auto run = [&](char c) {
        size_t n = 0;
        while (i + n < format.size() && (format[i + n] | 0x20) == c) ++n;
        return n;
    };
    while (i < format.size()) {
        char c = static_cast<char>(format[i] | 0x20);
        if (c == 'h') {
            size_t n = run('h');
            out += n >= 2 ? two(h) : std::to_string(h);
            i += n;
            afterHour = true;
        } else if (c == 'n' || (c == 'm' && afterHour)) {
            size_t n = run(c);
            out += n >= 2 ? two(mi) : std::to_string(mi);
            i += n;
            afterHour = false;
        } else if (c == 'm') {
            size_t n = run('m');
            out += n >= 2 ? two(mo) : std::to_string(mo);
            i += n;
        } else if (c == 's') {
            size_t n = run('s');
            out += n >= 2 ? two(s) : std::to_string(s);
            i += n;
        } else if (c == 'd') {
            size_t n = run('d');
            if (n >= 4)
                out += days[DayOfWeek(dt) - 1];
            else
                out += n >= 2 ? two(d) : std::to_string(d);
            i += n;
        } else if (c == 'y') {
            size_t n = run('y');
            out += n >= 4 ? std::to_string(y) : two(y % 100);
            i += n;
        } else if (format[i] == '/') {
            out += dateSeparator;
            ++i;
        } else {
            out += format[i++];
        }
    }
    return out;
}

} // namespace ui
