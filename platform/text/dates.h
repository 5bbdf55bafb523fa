// Text forms of dates: the date format setting, the four-digit-year switch, DTOC and CTOD.
#pragma once

#include <string>
#include <string_view>

#include "platform/value/date.h"

namespace xb {

// Inside this scope DTOC always gives four-digit years, whatever the switch says: the table
// engine evaluates index keys, FOR conditions and filters inside it, so no key is ever
// written shorter after a list has switched four-digit years off.
class FourDigitYearScope {
public:
    FourDigitYearScope() { ++depth(); }
    ~FourDigitYearScope() { --depth(); }
    FourDigitYearScope(const FourDigitYearScope&) = delete;
    FourDigitYearScope& operator=(const FourDigitYearScope&) = delete;
    static bool active() { return depth() > 0; }

private:
    static int& depth() {
        static thread_local int d = 0;
        return d;
    }
};

}  // namespace xb
