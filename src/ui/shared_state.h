// The run's shared variables that code reads often, named once: `shared::path.str()` instead
// of a name in quotes, so that a misspelt name is a compile error. They stay memory variables
// (src/shell/vars.cpp declares them), so stored expressions and texts with "&path" still see
// them by name; each access reaches the variable visible at that moment through the platform's
// typed handles (xb::TextVar, NumVar, LogicVar, DateVar), and code that reads one in a loop
// holds the handle that `handle()` gives.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "platform/memvar/memvar.h"

namespace quorvel {

template <class Handle>
class Shared {
public:
    explicit constexpr Shared(const char* name) : name_(name) {}
    constexpr const char* name() const { return name_; }

    // The variable visible now; an unknown name or a value of another type is an xb::Error
    // that names it.
    Handle handle() const { return Handle(std::string_view(name_)); }

    const std::string& str() const
        requires std::is_same_v<Handle, xb::TextVar>
    {
        return handle().str();
    }
    double num() const
        requires std::is_same_v<Handle, xb::NumVar>
    {
        return handle();
    }
    bool on() const
        requires std::is_same_v<Handle, xb::LogicVar>
    {
        return handle();
    }
    xb::Date date() const
        requires std::is_same_v<Handle, xb::DateVar>
    {
        return handle();
    }
    // The text, or "" while the variable is not declared or holds no text (the toolkit's
    // colours before the start-up has set them).
    std::string orEmpty() const
        requires std::is_same_v<Handle, xb::TextVar>
    {
        const xb::Var* v = xb::findVar(name_);
        return v && v->value.isChar() ? v->value.strUnchecked() : std::string();
    }
    // The value as it stands, whatever its type (wsorszam holds .F. until a company is
    // chosen); an unknown name is an xb::Error that names it.
    const xb::Value& value() const { return handle().value(); }
    // The value, or nil while the variable is not declared.
    xb::Value orNil() const {
        const xb::Var* v = find();
        return v ? v->value : xb::Value();
    }
    // The variable visible now, or nullptr while it is not declared.
    xb::Var* find() const { return xb::findVar(name_); }

private:
    const char* name_;
};

using SharedText = Shared<xb::TextVar>;
using SharedNum = Shared<xb::NumVar>;
using SharedLogic = Shared<xb::LogicVar>;
using SharedDate = Shared<xb::DateVar>;

namespace shared {

// The current company: its directory, serial number and the variables the company
// selection sets.
inline constexpr SharedText path{"path"};
inline constexpr SharedNum wsorszam{"wsorszam"};
inline constexpr SharedText cegszama{"cegszama"};
inline constexpr SharedText cegnev{"cegnev"};
inline constexpr SharedText cegnevc{"cegnevc"};
inline constexpr SharedText cegnevH{"cegnevH"};
inline constexpr SharedText cegadoszam{"cegadoszam"};
inline constexpr SharedText cegtbtorzsszam{"cegtbtorzsszam"};
inline constexpr SharedText cegugyintez{"cegugyintez"};
inline constexpr SharedText cegtelefon{"cegtelefon"};
inline constexpr SharedText cegtelep{"cegtelep"};
inline constexpr SharedText ceghelyseg{"ceghelyseg"};
inline constexpr SharedText cegutca{"cegutca"};
inline constexpr SharedText cegirany{"cegirany"};
inline constexpr SharedText afamod{"afamod"};
inline constexpr SharedText M_KONYV_TI{"M_KONYV_TI"};
inline constexpr SharedLogic lBT{"lBT"};
inline constexpr SharedLogic lHarmasKf{"lHarmasKf"};
inline constexpr SharedLogic lUtk{"lUtk"};
inline constexpr SharedLogic lDeviza{"lDeviza"};
inline constexpr SharedLogic lFolyo{"lFolyo"};
inline constexpr SharedLogic lRFolyo{"lRFolyo"};
inline constexpr SharedLogic lIdoSor{"lIdoSor"};

// The month and payment date being worked on, and the workstation.
inline constexpr SharedText who{"who"};
inline constexpr SharedDate wkida{"wkida"};
inline constexpr SharedText terminal{"terminal"};

// Print settings.
inline constexpr SharedLogic lKepernyore{"lKepernyore"};
inline constexpr SharedLogic MostNyomtat{"MostNyomtat"};
inline constexpr SharedText nyom_mod{"nyom_mod"};
inline constexpr SharedText pdffile{"pdffile"};
inline constexpr SharedText WIN_NYOM{"WIN_NYOM"};
inline constexpr SharedText cNyTipus{"cNyTipus"};
inline constexpr SharedText cNyKimenet{"cNyKimenet"};
inline constexpr SharedText cCodePage{"cCodePage"};

}  // namespace shared

// The colour pairs of the toolkit (src/ui/colours.cpp declares them) and its frame strings.
namespace colours {
// Whether the console shows colours: each pair then has its colour value, else its monochrome one.
inline constexpr SharedLogic SZINES{"SZINES"};
inline constexpr SharedText FEHER{"FEHER"};
inline constexpr SharedText PIROS{"PIROS"};
inline constexpr SharedText FPIROS{"FPIROS"};
inline constexpr SharedText KEK{"KEK"};
inline constexpr SharedText FKEK{"FKEK"};
inline constexpr SharedText CIAN{"CIAN"};
inline constexpr SharedText ZOLD{"ZOLD"};
inline constexpr SharedText FZOLD{"FZOLD"};
inline constexpr SharedText CIANF{"CIANF"};
inline constexpr SharedText ZOLDF{"ZOLDF"};
inline constexpr SharedText SARGAF{"SARGAF"};
inline constexpr SharedText FSARGAK{"FSARGAK"};
inline constexpr SharedText VKEK{"VKEK"};
inline constexpr SharedText ALAPSZIN{"ALAPSZIN"};
inline constexpr SharedText FEKETE{"FEKETE"};
inline constexpr SharedText VSZIN{"VSZIN"};
inline constexpr SharedText KIEMELT{"KIEMELT"};
inline constexpr SharedText VILLOG{"VILLOG"};
inline constexpr SharedText MKSZIN{"MKSZIN"};
inline constexpr SharedText MKBSZIN{"MKBSZIN"};
inline constexpr SharedText USZIN{"USZIN"};
inline constexpr SharedText BASZIN{"BASZIN"};
inline constexpr SharedText BKSZIN{"BKSZIN"};
inline constexpr SharedText BKBSZIN{"BKBSZIN"};
}  // namespace colours

namespace frames {
inline constexpr SharedText DUPLA{"DUPLA"};
inline constexpr SharedText SIMA{"SIMA"};
inline constexpr SharedText HATTER{"HATTER"};
inline constexpr SharedText VASTAG{"VASTAG"};
inline constexpr SharedText KETVONAL{"KETVONAL"};
inline constexpr SharedText URES{"URES"};
inline constexpr SharedText ARNYEK{"ARNYEK"};
}  // namespace frames

}  // namespace quorvel
