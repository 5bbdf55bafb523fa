// Picture parsing, TRANSFORM and the edit mask of a GET.
#include "platform/text/picture.h"

#include <charconv>
#include <cmath>

#include "platform/text/cp852.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"

namespace xb {
namespace {

// Turns values into text by a picture and handles the editing of a field by the same picture.
// Picture splits its text into function letters and a mask, and format picks a routine by the
// value's type. EditMask derives a mask from the picture and the original value; buffer then makes
// the text to edit, accept filters a character for one position, valid checks the text and value
// converts it back. Both classes rely on isMaskChar to tell positions from literals. The mask,
// type and original width are set in the EditMask constructor and only read afterwards.
bool isDigitChar(char c) { return c >= '0' && c <= '9'; }

// yyyymmdd, or yymmdd for short date templates; blanks for the empty date.
void dateDigits(Date d, bool fourDigitYear, char* out) {
    // dtos gives year, month, day order and the short form skips the two century digits: 1 March
    // 2022 becomes "20220301" or "220301".
    std::string s = d.dtos();
    if (fourDigitYear)
        s.copy(out, 8);
    else
        s.copy(out, 6, 2);
}

}  // namespace

// Upper case only: a lower-case 'x' or 'a' in a mask is a literal and is shown as it stands.
bool Picture::isMaskChar(char c) {
    switch (c) {
        case '9': case '#': case '!': case 'X': case 'N': case 'A': case 'L': case 'Y':
            return true;
        default:
            return false;
    }
}

// Without a leading '@' the whole text is the mask. With one, function letters run to the first
// blank and the mask is what follows that single blank: "@R 999-999" sets r_ and the mask
// "999-999", while "@!" leaves the mask empty.
Picture::Picture(std::string_view t) : text_(t) {
    if (t.empty() || t[0] != '@') {
        mask_ = std::string(t);
        return;
    }
    size_t i = 1;
    while (i < t.size() && t[i] != ' ') {
        char c = cp852::upper(t[i++]);
        switch (c) {
            case 'K': k_ = true; break;
            case '!': upper_ = true; break;
            case 'R': r_ = true; break;
            case 'X': x_ = true; break;
            case 'Z': z_ = true; break;
            case 'S': {
                // The bound in the loop keeps n from overflowing: no digit is taken once n has
                // reached 10000, and the remaining ones fall into the default case.
                int n = 0;
                while (i < t.size() && isDigitChar(t[i]) && n < 10000) n = n * 10 + (t[i++] - '0');
                s_ = n;
                break;
            }
            default: break;  // functions this system does not use
        }
    }
    if (i < t.size()) mask_ = std::string(t.substr(i + 1));
}

std::string Picture::format(const Value& v) const {
    std::string s;
    format(v, s);
    return s;
}

void Picture::format(const Value& v, std::string& out) const {
    out.clear();
    switch (v.type()) {
        case Type::Char: formatChar(v.strUnchecked(), out); break;
        case Type::Num: formatNum(v, out); break;
        case Type::Date: formatDate(v.date(), out); break;
        case Type::Logic: formatLogic(v.logic(), out); break;
        case Type::Nil: break;
        default: v.str("TRANSFORM");  // an array or a block: the type error
    }
}

// With the mask "999-999" the text "123456" gives "123-456" under R; without R the hyphen covers
// the 4 and the result is "123-56 ". Text beyond the mask is dropped, and mask letters do not
// filter what is shown.
void Picture::formatChar(const std::string& s, std::string& out) const {
    if (mask_.empty()) {
        out = s;
        if (upper_) cp852::upperInPlace(out);
        return;
    }
    out.reserve(mask_.size());
    size_t vi = 0;
    for (char t : mask_) {
        if (isMaskChar(t)) {
            char c = vi < s.size() ? s[vi] : ' ';
            ++vi;
            out += (t == '!' || upper_) ? cp852::upper(c) : c;
        } else {
            out += t;
            if (!r_) ++vi;  // the literal takes the text's place
        }
    }
}

void Picture::formatNum(const Value& v, std::string& out) const {
    double x = v.numUnchecked();
    if (mask_.empty()) {
        int w, d;
        defaultForm(v, w, d);
        // The test is made on the rounded number, so 0.001 shown with 2 decimals is blanked too.
        if (z_ && round(x, d) == 0)
            out.assign(static_cast<size_t>(w), ' ');
        else
            appendStr(out, x, w, d);
        return;
    }
    const size_t n = mask_.size();
    size_t point = mask_.find('.');
    // Positions before and after the first point are counted apart; decPos is also the number of
    // decimals to round to.
    int intPos = 0, decPos = 0;
    for (size_t i = 0; i < n; ++i)
        if (isMaskChar(mask_[i])) ++(point != std::string::npos && i > point ? decPos : intPos);

    double r = round(x, decPos);
    out.assign(n, ' ');
    // A blanked zero leaves the mask's literals out as well.
    if (z_ && r == 0) return;

    // Stars replace the positions, points and commas, while other literals stay, so the field
    // keeps its width and layout.
    auto overflow = [&] {
        for (size_t i = 0; i < n; ++i) {
            char t = mask_[i];
            out[i] = (isMaskChar(t) || t == '.' || t == ',') ? '*' : t;
        }
    };
    // A number whose digits do not fit the buffer does not fit any mask either.
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(r), std::chars_format::fixed, decPos);
    if (res.ec != std::errc()) return overflow();
    std::string_view digits(buf, static_cast<size_t>(res.ptr - buf));
    std::string_view whole = digits.substr(0, digits.find('.'));
    std::string_view frac = decPos > 0 ? digits.substr(whole.size() + 1) : std::string_view();
    bool neg = r < 0;
    // A lone zero gives way when there is no room for it: 0.5 in ".99" shows ".50", and -0.5 in
    // "9.99" shows "-.50", the sign taking the only whole position.
    if (whole == "0" && static_cast<int>(whole.size() + neg) > intPos) whole = {};
    if (static_cast<int>(whole.size() + neg) > intPos) return overflow();
    size_t end = point == std::string::npos ? n : point;
    size_t fi = 0;
    // The fraction is filled from the point to the right; without a point in the mask this loop
    // does nothing.
    for (size_t i = end; i < n; ++i) {
        char t = mask_[i];
        out[i] = i == point ? '.' : (isMaskChar(t) ? (fi < frac.size() ? frac[fi++] : '0') : t);
    }
    size_t k = whole.size();
    bool signPending = neg;
    // The whole part is filled from right to left, so the sign lands directly before the first
    // digit. In "999,999.99" the number -1234.5 places 4, 3, 2, the comma, 1 and then the minus,
    // giving " -1,234.50". A comma with no digit left before it turns blank or takes the sign.
    for (size_t i = end; i-- > 0;) {
        char t = mask_[i];
        if (isMaskChar(t)) {
            if (k > 0) {
                out[i] = whole[--k];
            } else if (signPending) {
                out[i] = '-';
                signPending = false;
            }
        } else if (t == ',') {
            if (k > 0) {
                out[i] = ',';
            } else if (signPending) {  // "-123,456", not "- 123,456"
                out[i] = '-';
                signPending = false;
            }
        } else {
            out[i] = t;
        }
    }
}

void Picture::formatDate(Date d, std::string& out) const {
    if (mask_.empty()) {
        dtoc(d, out);
        return;
    }
    int positions = 0;
    for (char t : mask_) positions += isMaskChar(t);
    // The number of positions alone chooses the year length; the digits always go in as year,
    // month, day, so "99/99/99" shows 1 March 2022 as "22/03/01".
    bool four = positions >= 8;
    char digits[8];
    dateDigits(d, four, digits);
    int count = four ? 8 : 6;
    out.reserve(mask_.size());
    int k = 0;
    for (char t : mask_) {
        if (isMaskChar(t)) {
            out += k < count ? digits[k] : ' ';
            ++k;
        } else {
            out += t;
        }
    }
}

void Picture::formatLogic(bool b, std::string& out) const {
    if (mask_.empty()) {
        out.assign(1, b ? 'T' : 'F');
        return;
    }
    // Only the first position shows the value, as Y or N under 'Y' and as T or F under any other
    // mask character; further positions are blank.
    bool first = true;
    for (char t : mask_) {
        if (isMaskChar(t)) {
            out += first ? (t == 'Y' ? (b ? 'Y' : 'N') : (b ? 'T' : 'F')) : ' ';
            first = false;
        } else {
            out += t;
        }
    }
}

// The picture is parsed anew on each call.
std::string transform(const Value& v, std::string_view picture) {
    return Picture(picture).format(v);
}

// ---------------------------------------------------------------------------------------

EditMask::EditMask(const Picture& picture, const Value& original)
    : picture_(picture), type_(original.type()) {
    const std::string& m = picture_.mask();
    switch (type_) {
        case Type::Char:
            // Kept so that value() can pad the edited text back to at least this length.
            origLen_ = static_cast<int>(original.strUnchecked().size());
            mask_ = m.empty() ? std::string(static_cast<size_t>(origLen_), picture_.upperAll() ? '!' : 'X') : m;
            break;
        case Type::Num: {
            // The original's own width and decimals go back into the edited value, even when the
            // picture's mask has a different shape.
            width_ = original.width();
            dec_ = original.decimals();
            int w, d;
            defaultForm(original, w, d);
            if (!m.empty()) {
                mask_ = m;
            } else if (d > 0 && w > d + 1) {
                mask_ = std::string(static_cast<size_t>(w - d - 1), '9') + '.' +
                        std::string(static_cast<size_t>(d), '9');
            } else {
                mask_ = std::string(static_cast<size_t>(w), '9');
            }
            size_t p = mask_.find('.');
            decimalPos_ = p == std::string::npos ? -1 : static_cast<int>(p);
            break;
        }
        case Type::Date:
            if (!m.empty()) {
                mask_ = m;
            } else {
                // The default format "yyyy.mm.dd" gives "9999.99.99", which has the same length as
                // the text dtoc writes in that format.
                for (char c : dateFormat()) mask_ += (c == 'y' || c == 'm' || c == 'd') ? '9' : c;
            }
            break;
        case Type::Logic: mask_ = m.empty() ? "L" : m; break;
        default: mask_ = m;
    }
}

// The range test comes first, so a position outside the mask is simply not editable and callers
// need not check it.
bool EditMask::editable(int pos) const {
    return pos >= 0 && pos < width() && Picture::isMaskChar(mask_[static_cast<size_t>(pos)]);
}

std::string EditMask::buffer(const Value& v) const {
    std::string s;
    if (type_ == Type::Num && picture_.mask().empty() && v.isNum()) {
        int w = static_cast<int>(mask_.size());
        // Taken from the mask so that the point lands on decimalPos_: a mask of 8 characters with
        // the point at 5 leaves 8 - 5 - 1 = 2 decimals.
        int d = decimalPos_ < 0 ? 0 : w - decimalPos_ - 1;
        if (!(picture_.blankZero() && round(v.numUnchecked(), d) == 0)) appendStr(s, v.numUnchecked(), w, d);
    } else {
        picture_.format(v, s);
    }
    // The buffer must match the mask position by position, so short text is padded with blanks and
    // longer text is cut. A blanked zero arrives here empty and becomes all blanks.
    s.resize(mask_.size(), ' ');
    return s;
}

char EditMask::accept(int pos, char c) const {
    // A return of 0 means the character is refused. The cast matters where char is signed:
    // accented bytes would be negative and be taken for control codes.
    if (!editable(pos) || static_cast<unsigned char>(c) < 32) return 0;
    char t = mask_[static_cast<size_t>(pos)];
    char u = cp852::upper(c);
    // For numbers and dates the type decides and the mask character is ignored; the mask's own
    // rules further down serve the remaining types.
    switch (type_) {
        case Type::Num: return (isDigitChar(c) || c == ' ' || c == '-') ? c : 0;
        case Type::Date: return (isDigitChar(c) || c == ' ') ? c : 0;
        case Type::Logic:
            if (t == 'Y') return (u == 'Y' || u == 'N') ? u : 0;
            return (u == 'T' || u == 'F' || u == 'Y' || u == 'N') ? u : 0;
        default: break;
    }
    bool ok;
    switch (t) {
        case '9': ok = isDigitChar(c); break;
        case '#': ok = isDigitChar(c) || c == ' ' || c == '+' || c == '-'; break;
        case 'A': ok = cp852::isAlpha(c); break;
        case 'N': ok = cp852::isAlpha(c) || isDigitChar(c); break;
        case 'L': ok = u == 'T' || u == 'F' || u == 'Y' || u == 'N'; c = u; break;
        case 'Y': ok = u == 'Y' || u == 'N'; c = u; break;
        default: ok = true;  // X and !
    }
    if (!ok) return 0;
    return (t == '!' || picture_.upperAll()) ? cp852::upper(c) : c;
}

Value EditMask::value(std::string_view buf) const {
    switch (type_) {
        case Type::Char: {
            std::string s;
            // Literals that R inserted are taken out again, "123-456" becoming "123456"; without R
            // they are part of the text and stay.
            if (!picture_.mask().empty() && picture_.insertLiterals()) {
                for (size_t i = 0; i < buf.size(); ++i)
                    if (i >= mask_.size() || editable(static_cast<int>(i))) s += buf[i];
            } else {
                s = std::string(buf);
            }
            if (picture_.upperAll()) cp852::upperInPlace(s);
            // Only pads: text longer than the original is not cut here.
            if (static_cast<int>(s.size()) < origLen_) s.resize(static_cast<size_t>(origLen_), ' ');
            return Value(std::move(s));
        }
        case Type::Num: {
            char num[128];
            size_t n = 0;
            bool neg = false;
            for (size_t i = 0; i < buf.size() && i < mask_.size(); ++i) {
                char c = buf[i];
                // The point comes from its place in the mask, not from the buffer; blanks and
                // other literals drop out, so "1,234.50" under "9,999.99" is read as 1234.50.
                if (static_cast<int>(i) == decimalPos_) {
                    num[n++] = '.';
                } else if (editable(static_cast<int>(i))) {
                    if (c == '-') neg = true;
                    else if (isDigitChar(c) && n < sizeof num - 1) num[n++] = c;
                }
            }
            double v = valNumber(std::string_view(num, n));
            return Value(finiteNumber(neg ? -v : v), width_, dec_);
        }
        case Type::Date: {
            // Without a mask the buffer follows the date format, so ctod reads it; a masked buffer
            // holds its digits in the year, month, day order that formatDate wrote.
            if (picture_.mask().empty()) return Value(ctod(buf));
            char d[8];
            int n = 0;
            bool blank = true;
            for (size_t i = 0; i < buf.size() && i < mask_.size(); ++i) {
                if (!editable(static_cast<int>(i))) continue;
                if (buf[i] != ' ') blank = false;
                if (n < 8) d[n++] = buf[i];
            }
            if (blank) return Value(Date());
            // n counts editable positions, blanks included, so a partly filled date reaches stod
            // with a blank in it and gives the empty date.
            if (n >= 8) return Value(stod(std::string_view(d, 8)));
            if (n == 6) {
                for (int i = 0; i < 6; ++i)
                    if (!isDigitChar(d[i])) return Value(Date());
                // Six positions are yymmdd: "240315" gives the year 24, expanded to 2024, month 3
                // and day 15.
                int yy = (d[0] - '0') * 10 + (d[1] - '0');
                int mm = (d[2] - '0') * 10 + (d[3] - '0');
                int dd = (d[4] - '0') * 10 + (d[5] - '0');
                return Value(Date::fromYmd(expandTwoDigitYear(yy), mm, dd));
            }
            return Value(Date());
        }
        case Type::Logic:
            // The first editable position decides, matching where formatLogic puts the value;
            // anything but T or Y there is false.
            for (size_t i = 0; i < buf.size(); ++i)
                if (editable(static_cast<int>(i))) {
                    char u = cp852::upper(buf[i]);
                    return Value(u == 'T' || u == 'Y');
                }
            return Value(false);
        default: return Value();
    }
}

// Only dates can be refused. An all-blank date passes as the empty date, while "2024.13.01"
// converts to the empty date without being blank and is therefore invalid.
bool EditMask::valid(std::string_view buf) const {
    if (type_ != Type::Date) return true;
    bool blank = true;
    for (size_t i = 0; i < buf.size(); ++i)
        if (editable(static_cast<int>(i)) && buf[i] != ' ') blank = false;
    return blank || !value(buf).date().empty();
}

}  // namespace xb
