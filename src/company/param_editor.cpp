// The company parameter editor.
#include "src/company/param_editor.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dbf/workareas.h"
#include "platform/entry/get.h"
#include "platform/entry/read.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/term/screen.h"
#include "platform/text/numbers.h"
#include "platform/text/picture.h"
#include "platform/text/text.h"
#include "src/company/kparam.h"
#include "src/lookup/lookup.h"
#include "src/ui/netuse.h"
#include "src/ui/prelude.h"
#include "src/ui/record_screen.h"
#include "src/ui/shared_state.h"
#include "src/ui/shared_vars.h"
#include "src/ui/tax_number.h"
#include "src/ui/texts.h"

namespace quorvel {
namespace {

// The single-line frame of a page over rows 1 to 22, columns 2 to 77, cleared first.
void lap() {
    scr().clear(1, 2, 22, 77);
    scr().box(1, 2, 22, 77, frames::SIMA.str());
}

// The fields the editor shows, edits or carries, written back from their working values.
constexpr const char* kWrittenBack[] = {
    "SZAM",      "TARGYEV",    "KIVA",      "NYJ",        "EBJ",        "EBJ2",       "TB_MV",
    "SZOCHOZADO", "SZAK",      "SZAKMAX",   "TBJ2",       "ROKK",       "TEAOR",      "CSALADI",
    "AK_25_MAX", "CIRSZ",      "CCIM",      "CUTCA",      "TBKIFH",     "MINBER",     "GARBER",
    "TERMADO",   "EGYESMHJ",   "SZHA_MUNK", "SZHA_DOLG",  "TARSAS",     "KSH",        "BANK",
    "ASZOLGNEV", "ASZOLGTEL",  "ASZOLG_ASZ", "KULF_MUNK", "KULF_ORSZ",  "KULF_IRSZ",  "KULF_TELEP",
    "KULF_UTCA", "UTDIJ",      "POT174",    "EVAZON",     "FOTEV",      "CEG1",       "CEG3",
    "ADOSZAM",   "MINALAP",    "BKJ_SB",    "MVJ",        "NYJ_10",     "CEG2",       "LETSZAM",
    "PASSWORD",  "COND",       "NORM",      "DUBLEON",    "DUBLEOFF",   "ALAPILLET",  "ILLKIEG",
    "COL1",      "COL2",       "COL3",      "TAPETA",     "CODEPG",     "NYTIPUS",    "KULONADO",
    "KORBIZJAR", "AAKIEGALAP", "AAKIEGSZAZ", "SZOCADOK1", "SZOCADOK2",  "SZOCAKHAT"};

void firstPage(const KparamRecord& r) {
    xb::Screen& s = scr();
    const std::string cian = colours::CIAN.str();
    const xb::Value* szam = r.mezo("SZAM");
    s.say(2, 3, szam ? xb::str(*szam) : std::string{}, cian);
    s.say(s.row(), s.col(), " / ");
    // A long name stops a blank short of the label beside it.
    constexpr int kRightLabel = 35;
    s.say(s.row(), s.col(), xb::left(xb::trim(shared::cegnevc.orEmpty()), std::max(0, kRightLabel - 1 - s.col())), cian);
    s.say(3, 3, "Adószáma        " + companyTaxNumberText());
    {
        // Shown as a field and withdrawn from the entry at once.
        xb::GetList shown;
        labelledField(shown, 4, 3, "TB törzsszám       ", "wTBTORZS");
    }

    xb::GetList list;
    labelledField(list, 5, 3, "Tárgyév            ", "wTARGYEV");
    labelledField(list, 6, 3, "KIVA alany         ", "wKIVA", "!").valid(isOneOf("wKIVA", "IN"));
    labelledField(list, 7, 3, "Nyugdíjjárulék    %", "wNYJ", "9.999");
    nextField(list, labelledField(list, 8, 3, "Eb.járulék        %", "wEBJ", "9.999"), "wEBJ2", "9.999");
    labelledField(list, 9, 3, "TB járulék        %", "wTB_mv", "9.999");
    labelledField(list, 10, 3, "Szoc.hoz. adó     %", "wSzocHozAdo", "9.999");
    labelledField(list, 11, 3, "Szakszervezet     %", "wSZAK", "9.999");
    labelledField(list, 12, 3, "Szakszerv. maximuma", "wSZAKmax");
    labelledField(list, 13, 3, "Kieg.tg EÜ szolg j%", "wtbj2", "9999");
    labelledField(list, 14, 3, "Kifizetés napja    ", "wwKIDA").valid(isBetween("wwKIDA", 0, 32));
    labelledField(list, 15, 3, "Fogyatékos kedv.   ", "wROKK");
    labelledField(list, 16, 3, "TEAOR kód          ", "wteaor", "999999");
    labelledField(list, 17, 3, "FELIR kód          ", "wfelir", "!!9999999");
    labelledField(list, 18, 3, "Családi gazd. ", "wcsaladi", "!!!!!!!!!!!!!!!");
    labelledField(list, 19, 3, "25 éves AK max     ", "wAK_25_max", "999999");

    nextField(list, labelledField(list, 2, 35, "Telephely  ", "wCirsz"), "wCCIM");
    labelledField(list, 3, 35, "Cim             ", "wCUTCA");
    labelledField(list, 4, 35, "TB kifizetö hely", "wtbkifh", "!").valid(isOneOf("wtbkifh", "IN"));
    labelledField(list, 5, 35, "Minimál bér     ", "wminber", "999999");
    labelledField(list, 5, 60, "Gar.bér   ", "wGarBer", "999999");
    labelledField(list, 6, 35, "Béren kív.j.ado ", "wtermado", "9.999");
    labelledField(list, 7, 35, "Egyes meghat.j.B", "wegyesMHJ", "9.999");
    labelledField(list, 8, 35, "SZHA term.      ", "wszha_munk", "9.999");
    labelledField(list, 9, 35, "SZHA levonás    ", "wszha_dolg", "9.999");
    labelledField(list, 10, 35, "Társas vállalk. ", "wtarsas", "!").valid(isOneOf("wtarsas", "IN", OneOf::First));
    labelledField(list, 11, 35, "KSH        ", "wksh");
    labelledField(list, 12, 35, "Bank       ", "wbank");
    labelledField(list, 13, 33, "Adatszolg.nev", "waszolgnev");
    labelledField(list, 14, 33, "Adatszolg.tel", "waszolgtel");
    labelledField(list, 15, 33, "Adatszolg.ASZ", "waszolg_asz", kTaxNumberPicture);
    labelledField(list, 16, 33, "Külf.munkaadó", "wkulf_munk");
    nextField(list, labelledField(list, 17, 33, "  ország/irsz", "wkulf_orsz", "!!"), "wkulf_irsz");
    labelledField(list, 18, 33, "  település  ", "wkulf_telep");
    labelledField(list, 19, 33, "  utca       ", "wkulf_utca");
    labelledField(list, 20, 33, "Munkaidö számítás az MT szerint:", "wutdij", "!").valid(isOneOf("wutdij", "IN"));
    labelledField(list, 21, 33, "Pótlék számítás 174-es osztóval:", "wpot174", "!").valid(isOneOf("wpot174", "IN"));
    labelledField(list, 22, 33, "Kisbenzinkút SZHA kedvezménye :", "wtartc2_2", "!").valid(isOneOf("wtartc2_2", "IN", OneOf::WholeOrBlank));
    s.say(23, 0, xb::space(80));
    xb::read(list);
}

void secondPage() {
    lap();
    scr().say(5, 10, " Egyéni vállalkozó adatai ");
    xb::GetList list;
    labelledField(list, 8, 5, "Egyéni vállalk. adó azon ", "wevazon", "9999999999");
    labelledField(list, 9, 5, "Fő tevékenység megnev.   ", "wfotev");
    labelledField(list, 10, 5, "Átalányadózó ev. (V)     ", "watalado", "!")
        .when([] { return atahlp(); })
        .valid([] { return atahlp2(); });
    xb::read(list);
}

// The values to write: every handled field from its working value, and the fields every
// save sets.
FieldValues toWrite(const KparamRecord& r) {
    FieldValues out = gather(r, std::vector<std::string>(std::begin(kWrittenBack), std::end(kWrittenBack)));
    auto add = [&](const char* f, xb::Value v) {
        if (r.mezo(f)) out.emplace_back(f, std::move(v));
    };
    add("KIDA", xb::findVar("wwKIDA")->value);
    add("FELIR", xb::Value(varText("wfelir")));
    add("SZAKKEP", xb::Value(0));
    add("KORONA", xb::Value(" "));
    add("KORJAR", xb::Value(" "));
    add("TARTC2", xb::Value(xb::left(varText("watalado"), 1) + varText("wtartc2_2")));
    return out;
}

}  // namespace

void cpar() {
    xb::Routine routine("CPAR");
    xb::Private p;
    xb::WorkAreas& wa = areas();
    std::optional<std::string> kep;
    auto finish = [&] {
        releaseDown();
        if (kep) scr().restore(*kep);
        xb::os::setDefaultDirectory("");
    };

    xb::os::setDefaultDirectory("");
    wa.select(fixed_area::kHelp);
    if (!helpNyit()) {
        FileFoglalt();
        return finish();
    }
    helpbe("V", "0 ", "Nem átalányadózó");
    helpbe("V", "1 ", "40% átalány");
    helpbe("V", "2 ", "80% átalány");
    helpbe("V", "3 ", "90% átalány");

    xb::os::setDefaultDirectory(xb::alltrim(shared::path.orEmpty()));
    OpenTable kparam = openKparam(fixed_area::kKparam);
    if (!kparam) return finish();
    const std::optional<KparamRecord> r = readKparam();
    if (!r) {
        kparam.release();
        return finish();
    }

    scatter(*r, p, "w");
    auto fieldText = [&](const char* f) {
        const xb::Value* v = r->mezo(f);
        return v && v->isChar() ? v->str() : std::string{};
    };
    xb::setVar("wFELIR", xb::Value(xb::left(fieldText("FELIR"), 9)));
    xb::setVar("wSZAKKEP", xb::Value(0));
    const std::string utdij = fieldText("UTDIJ"), pot174 = fieldText("POT174");
    xb::setVar("wUTDIJ", xb::Value(xb::trim(utdij).empty() ? std::string("I") : utdij));
    xb::setVar("wPOT174", xb::Value(xb::trim(pot174).empty() ? std::string("I") : pot174));
    const std::string tartc2 = fieldText("TARTC2");
    p.declare("wtartc2_2", xb::Value(xb::substr(tartc2, 2, 1)));
    const std::string ata = xb::left(tartc2, 1);
    p.declare("watalado", xb::Value(ata == "I" ? std::string("1") : ata == "N" ? std::string("0") : ata));
    const xb::Value* kida = r->mezo("KIDA");
    xb::Value wwKida = kida ? *kida : xb::Value(0);
    if (wwKida.isNum() && wwKida.num() == 0) wwKida = xb::Value(2.0, wwKida.width(), wwKida.decimals());
    p.declare("wwKIDA", wwKida);
    xb::VarRef wok = p.declare("WOK", xb::Value("N"));

    kep = scr().save();
    lap();
    firstPage(*r);
    if (xb::left(varText("wtarsas"), 1) == "N") secondPage();

    wok->value = xb::Value(okConfirmed() ? "I" : "N");
    if (wok->value.str() == "I" && xb::keyboard().lastKey() != xb::K_ESC) {
        kparam.select();
        writeKparam(*r, toWrite(*r));
    }
    kparam.release();
    finish();
}

void unn_hlp() {
    xb::Screen& s = scr();
    const std::string kep = s.save();
    s.clear(3, 5, 12, 75);
    s.box(3, 5, 12, 75, frames::SIMA.str());
    s.say(3, 8, "Munkaszüneti nappal számol (egy napi munkabér meghatározása) ", colours::CIAN.str());
    static constexpr const char* sorok[] = {
        "I - Ha az egy napi munkabér számításánál a munkaszüneti napokat ",
        "    is figyelembe veszi",
        "    AZAZ: egy napi bér=havi bér/(havi munkanap+fizetett ünnep)  ",
        "    Ebben az esetben a munkaszüneti napra is jár bér.           ",
        "N - Ha az egy napi munkabér számításánál a munkaszüneti napokat ",
        "    NEM VESZI figyelembe",
        "    AZAZ: egy napi bér=havi bér/havi munkanap                   ",
        "    Ebben az esetben a munkaszüneti napra NEM jár bér.          "};
    const std::string kiemelt = colours::KIEMELT.str();
    for (int i = 0; i < 8; ++i) s.say(4 + i, 6, sorok[i], kiemelt);
    xb::keyboard().inkey(0);
    s.restore(kep);
}

}  // namespace quorvel
