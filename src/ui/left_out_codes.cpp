// The box naming the pay codes a run left off its form.
#include "src/ui/left_out_codes.h"

#include <iterator>

#include "platform/text/text.h"
#include "src/ui/messages.h"
#include "src/ui/shared_state.h"

namespace quorvel {

namespace {

constexpr int kWidth = 70;

// The whole list in lines of at most the box's width, under its title.
std::vector<std::string> wholeList(std::string_view title, const std::set<std::string>& codes) {
    std::vector<std::string> lines;
    std::string line{title};
    for (const auto& code : codes) {
        if (xb::len(line) + 1 + xb::len(code) > kWidth) {
            lines.push_back(line);
            line = " ";
        }
        line += " " + code;
    }
    lines.push_back(line);
    return lines;
}

}  // namespace

std::vector<std::string> leftOutCodesNotice(const LeftOutCodesText& text, const std::set<std::string>& codes) {
    if (codes.empty()) return {};
    const std::string head{text.head};
    std::string list;
    std::vector<std::string> overflow;
    for (auto c = codes.begin(); c != codes.end(); ++c) {
        const std::string longer = list.empty() ? *c : list + ", " + *c;
        const bool last = std::next(c) == codes.end();
        if (xb::len(head + longer + (last ? "" : ", ...")) > kWidth) {
            list += ", ...";
            overflow = wholeList(text.listTitle, codes);
            break;
        }
        list = longer;
    }
    Uzenet(std::string{text.intro} + ";" + head + list, colours::PIROS.str());
    return overflow;
}

}  // namespace quorvel
