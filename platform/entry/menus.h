// The prompt menu (@..PROMPT / MENU TO) and the array pick list (ACHOICE).
//
// Both are wait states: a key with a SETKEY binding runs its handler (with READVAR the MENU
// TO variable's name), and the menu is drawn again afterwards. LASTKEY() tells which key
// ended the choice.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace xb {

class PromptMenu {
public:
    // @..PROMPT: adds a prompt and shows it in the standard colour; the message is shown on
    // the SET MESSAGE row while the prompt is lit.
    void prompt(double row, double col, std::string_view text, std::string_view message = {});
    size_t size() const { return prompts_.size(); }

    // MENU TO: the light bar starts on prompt `initial` (1 when out of range) and moves
    // with the arrows (wrapping under SET WRAP), Home and End; Enter, PgUp or PgDn choose
    // the lit prompt, the first letter of a prompt chooses it, Esc gives 0. The prompts are
    // dropped afterwards, as MENU TO does.
    int menuTo(int initial = 1);
    // MENU TO var: starts from the number the variable holds and stores the result in it.
    int menuTo(std::string_view varName);

private:
    struct Prompt {
        int row, col;
        std::string text, message;
    };
    int run(int initial, const std::string& var);
    void draw(size_t lit) const;

    std::vector<Prompt> prompts_;
};

// ACHOICE: the texts in the rectangle, one a row (cut or padded to its width), scrolling
// when there are more. `selectable` holds a flag per row (missing flags mean selectable);
// rows that cannot be chosen are shown in the unselected colour and skipped by the bar. The
// bar starts on row `initial` (moved onto the nearest selectable row; 0 and rows beyond the
// end start on the first or the last), lit in the enhanced colour. Up, Down, PgUp, PgDn,
// Home, End, Ctrl-PgUp and Ctrl-PgDn move it; a letter moves it to the next selectable row
// that begins with that letter. Enter gives the row's number, Esc 0; with nothing to
// choose it gives 0 at once.
int achoice(double top, double left, double bottom, double right,
            const std::vector<std::string>& items, const std::vector<bool>& selectable = {},
            int initial = 1);

}  // namespace xb
