// The result set of one computation by field name, the context's named numbers and the run key's
// month: how stored texts reach the engine's values without a variable look-up each time.
#include "src/engine/jar_eredmeny.h"

#include <cctype>
#include <cstdlib>

namespace quorvel {

namespace {

// Resolves names held as text to the engine's own variables, ignoring letter case. Macros expand
// the member lists into one comparison per member, so the lookups and the list of names follow the
// same declared lists. JarEredmeny::field and EngineContext::number hand back pointers into the
// object they are called on, while RunKey::month turns the key's text into a checked month.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

// The pointer in the result is valid only while this object lives. Numbers are tried before dates
// and texts, and a name found nowhere returns the Ref just as it was constructed.
JarEredmeny::Ref JarEredmeny::field(std::string_view name) {
    Ref ref;
#define QUORVEL_FIND_NUM(n)                      \
    if (sameName(name, #n)) {                    \
        ref.kind = Ref::Kind::Number;            \
        ref.number = &n;                         \
        return ref;                              \
    }
    QUORVEL_JAR_EREDMENY_NUMBERS(QUORVEL_FIND_NUM)
#undef QUORVEL_FIND_NUM
#define QUORVEL_FIND_DATE(n)                     \
    if (sameName(name, #n)) {                    \
        ref.kind = Ref::Kind::Date;              \
        ref.date = &n;                           \
        return ref;                              \
    }
    QUORVEL_JAR_EREDMENY_DATES(QUORVEL_FIND_DATE)
#undef QUORVEL_FIND_DATE
#define QUORVEL_FIND_TEXT(n)                     \
    if (sameName(name, #n)) {                    \
        ref.kind = Ref::Kind::Text;              \
        ref.text = &n;                           \
        return ref;                              \
    }
    QUORVEL_JAR_EREDMENY_TEXTS(QUORVEL_FIND_TEXT)
#undef QUORVEL_FIND_TEXT
    // The panel and the pay-code formulas spell a few names differently.
    if (sameName(name, "wszochozado")) return field("wSzocHozAdo");
    if (sameName(name, "wEUszolgjar")) return field("weuszolgjar");
    return ref;
}

const std::vector<std::string>& JarEredmeny::names() {
    static const std::vector<std::string> all = {
#define QUORVEL_NAME(n) #n,
        QUORVEL_JAR_EREDMENY_NUMBERS(QUORVEL_NAME) QUORVEL_JAR_EREDMENY_DATES(QUORVEL_NAME)
            QUORVEL_JAR_EREDMENY_TEXTS(QUORVEL_NAME)
#undef QUORVEL_NAME
    };
    return all;
}

double* EngineContext::number(std::string_view name) {
#define QUORVEL_FIND_NUM(n) \
    if (sameName(name, #n)) return &n;
    QUORVEL_ENGINE_CONTEXT_NUMBERS(QUORVEL_FIND_NUM)
#undef QUORVEL_FIND_NUM
    return nullptr;
}

// atoi skips leading blanks and stops at the first character that is no digit: "03" gives 3, while
// "13" or an empty text ends as 0, which callers test as no month.
int RunKey::month() const {
    int m = std::atoi(who.c_str());
    return m >= 1 && m <= 12 ? m : 0;
}

}  // namespace quorvel
