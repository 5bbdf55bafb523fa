// The shared-variable catalogue and its declaration step by step.
#include "src/shell/vars.h"

#include "platform/memvar/memvar.h"
#include "platform/value/date.h"

namespace quorvel {

extern const char* const kSystemName;
const char* const kMakerName = "Quorvel Műhely";

namespace {

using xb::Value;

std::vector<SharedVar> build() {
    std::vector<SharedVar> v;
    auto pub = [&](const char* name, Value init, int step) { v.push_back({name, std::move(init), true, step}); };
    auto own = [&](const char* name, Value init, int step) { v.push_back({name, std::move(init), false, step}); };

    // Step 2: payroll constants and work values.
    pub("M_Min_Ber", Value(200000), 2);
    pub("M_EU_szolg", Value(8000), 2);
    pub("havi_kiesnap", Value::array(12), 2);
    pub("EV_atal_kivet", Value(0), 2);
    for (const char* n : {"wkor_nyj", "wkor_ebj", "wkor_ebj2", "wkor_mpj", "wkor_szha", "koronas", "wkiva_oszt"})
        pub(n, Value(false), 2);
    pub("FEB_NAP", Value(28), 2);
    own("kedvezmenyek", Value(), 2);
    // The absence-fee switch of the payroll runs and of hot key 222, public so that every
    // run and the key's handler reach the same variable.
    pub("Uj_Tav_Dij", Value(0), 2);
    // Run state.
    pub("wverzio", Value(" Q.50"), 2);
    pub("ProcName", Value(""), 2);
    pub("true", Value(true), 2);
    pub("false", Value(false), 2);
    own("cAlapKep", Value(""), 2);
    own("cAktDir", Value(""), 2);
    own("cNezFile", Value(""), 2);
    own("MostNyomtat", Value(false), 2);
    own("lNemIrt", Value(true), 2);
    own("nBM", Value(3), 2);
    // Company variables.
    own("cegszama", Value(""), 2);
    own("cegnev", Value(""), 2);
    own("cegtelep", Value(""), 2);
    own("ceghelyseg", Value(""), 2);
    own("cegutca", Value(""), 2);
    own("cegirany", Value(""), 2);
    pub("cegadoszam", Value(""), 2);
    pub("cegnevc", Value(""), 2);
    pub("cegnevH", Value(""), 2);
    pub("cegtbtorzsszam", Value(""), 2);
    pub("cegugyintez", Value(""), 2);
    pub("cegtelefon", Value(""), 2);
    own("vceg", Value(1), 2);
    own("afamod", Value(""), 2);
    for (const char* n : {"lBT", "lHarmasKf", "lUtk", "lDeviza", "lFolyo", "lRFolyo", "lIdoSor", "lKonyveltK",
                          "lKonyveltF"})
        own(n, Value(false), 2);
    // The two switches the company selection takes from cegek2 beside lIdoSor; declared here
    // so that the selection's assignment reaches a run-wide variable.
    pub("g_lFeladas", Value(false), 2);
    pub("g_lNagyRend", Value(false), 2);
    own("cAzonnal", Value("I"), 2);
    own("g_cKezdonap", Value("2014.01.01"), 2);
    // User, rights and settings.
    own("nsAzon", Value(0), 2);
    own("nJog", Value(9), 2);
    own("cHnev", Value(""), 2);
    // Entry-screen work variables.
    own("wforg_kod", Value(""), 2);
    own("wjog_kod", Value(""), 2);

    // Step 3: the workstation's number.
    pub("terminal", Value(""), 3);

    // Step 8.
    pub("wdfnev", Value(""), 8);
    own("RENDSZER", Value(kSystemName), 8);
    own("GYARTO", Value(kMakerName), 8);
    own("cUserDbf", Value(""), 8);
    own("nAktEvRec", Value(1), 8);
    own("lKepernyore", Value(false), 8);
    own("lHang", Value(true), 8);
    own("lUzenetek", Value(true), 8);
    pub("cegekfel", Value(false), 8);
    pub("who", Value("  "), 8);
    pub("wkida", Value(xb::Date()), 8);
    pub("wsorszam", Value(false), 8);
    own("wtipus", Value(" "), 8);
    // Letters substituted into texts by name.
    pub("kho", Value("ő"), 8);
    pub("na", Value("A"), 8);
    pub("nho", Value("ő"), 8);
    pub("kro", Value("ö"), 8);
    pub("khu", Value("ű"), 8);
    pub("no", Value("ó"), 8);
    pub("nu", Value("ú"), 8);
    pub("nhu", Value("Ű"), 8);
    own("cKepFomenu", Value(""), 8);
    // The organisation's name as the settings menu offers it for a change; the start-up
    // sets it again from the name the background screen reads.
    own("AZONOSITO", Value(""), 8);

    // Step 9: the column numbers of every menu array and the automatic-opening switch.
    const char* columns[] = {"YPOZ",      "XPOZ",      "MENUNEV",  "BETUPOZ",  "ATLEPHET",
                             "LEHUZHATO", "MAGYARAZY", "MAGYARAZX", "MAGYARAZ", "ARNYEKOS"};
    for (int i = 0; i < 10; ++i) own(columns[i], Value(i + 1), 9);
    pub("lMenuLehuz", Value(false), 9);

    // Step 14: output defaults and the company-form variables.
    own("WIN_NYOM", Value(""), 14);
    own("nyom_mod", Value("MAX"), 14);
    own("pdffile", Value(""), 14);
    own("cNyTipus", Value("EPSON-ESC/P"), 14);
    own("cNyKimenet", Value("LPT1"), 14);
    own("cCodePage", Value("ASCII"), 14);
    for (const std::string& n : companyFormVarNames()) own(n.c_str(), Value(), 14);

    // Step 20: the current company's directory.
    pub("path", Value("1"), 20);
    return v;
}

}  // namespace

const std::vector<std::string>& companyFormVarNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n = {
            "M_CEGNEV",   "M_ADOSZAM",  "M_TB_TORZS", "M_TEV_FOGL", "M_BANKSZAM", "M_ELSZSZLA", "M_KONYV_TI",
            "M_AFA_MOD",  "M_UTK_K",    "M_DEVIZA_K", "M_FOLYO_K",  "M_CEGJEGYZ", "M_IRSZAM",   "M_HELYSEG",
            "M_UTCA",     "M_L_IRSZAM", "M_L_HELYS",  "M_L_UTCA",   "M_UGYINTEZ", "M_ALAIRO_K", "M_ALAIRO_B",
            "M_TELEFON",  "M_TELEFAX",  "M_PENZNEM",  "M_ORSZAG",   "M_EGYEB1",   "M_EGYEB2",   "M_JOG",
            "M_TART_C_1", "M_TART_C_2", "M_TART_N_1", "M_TART_N_2", "M_TART_L_1", "M_TART_L_2", "M_TART_L_3",
            "M_TART_D_1", "M_TART_D_2", "M_P_KEP",    "M_B_KEP",    "M_NOV_B1TK", "M_NOV_B1SZ", "M_CSO_B1TK",
            "M_CSO_B1SZ", "M_NOV_P1TK", "M_NOV_P1SZ", "M_CSO_P1TK", "M_CSO_P1SZ", "M_KINT_NAP", "M_KINT_KAM",
            "M_KO_IDO",   "M_MEGJEGYZ", "M_DATUM"};
        for (int i = 1; i <= 12; ++i) n.push_back("M_DATUM" + std::to_string(i));
        for (int i = 1; i <= 12; ++i) n.push_back("M_OSSZ" + std::to_string(i));
        return n;
    }();
    return names;
}

const std::vector<SharedVar>& sharedVarCatalogue() {
    static const std::vector<SharedVar> catalogue = build();
    return catalogue;
}

void declareSharedVars(int step) {
    for (const SharedVar& v : sharedVarCatalogue()) {
        if (v.step != step) continue;
        // An array is a fresh one at every start, never the catalogue's own.
        xb::Value init = v.initial.isArray() ? xb::Value::array(v.initial.arrayRef()->size()) : v.initial;
        xb::declarePublic(v.name, std::move(init));
    }
}

}  // namespace quorvel
