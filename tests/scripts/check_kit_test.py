"""The kit check on a small tree of its own: each form it refuses, planted once, named with
its file, its line and the kit call to use; what it lets through; and the allow-list."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "check-kit")

SHARED_STATE = """\
namespace quorvel {
namespace shared {
inline constexpr SharedText path{"path"};
inline constexpr SharedNum wsorszam{"wsorszam"};
inline constexpr SharedText who{"who"};
inline constexpr SharedDate wkida{"wkida"};
inline constexpr SharedText terminal{"terminal"};
inline constexpr SharedLogic lKepernyore{"lKepernyore"};
}  // namespace shared
namespace colours {
inline constexpr SharedText PIROS{"PIROS"};
}  // namespace colours
}  // namespace quorvel
"""

# Files that keep to the kit, and the kit itself, which may do all of it.
CLEAN = {
    "src/ui/netuse.cpp": 'bool NET_USE(std::string_view f, bool e, double w) { return wa.use(f); }\n',
    "src/ui/prelude.h": "inline xb::WorkAreas& areas() { return *xb::WorkAreas::active(); }\n",
    "src/ui/open_table.cpp": ('#include <filesystem>\n'
                              'auto t = xb::Table::open(host, {});\nareas().select(1);\n'
                              'indexOn("torzsszam", "rdt");\n'
                              'constexpr int kFirst = 1;\nt->setOrder(2); t->setOrder(kFirst);\n'
                              'auto own = std::make_unique<xb::Table>(path);\n'
                              'std::rename(a, b); std::remove(a.c_str()); std::ofstream out(a);\n'
                              'const std::string& t = shared::terminal.find() ? colours::PIROS.str() : "";\n'),
    # The handles themselves reach their variables by name.
    "src/ui/shared_state.h": SHARED_STATE + 'const xb::Var* v = xb::findVar("PIROS");\n',
    "src/ui/record_screen.cpp": 'const xb::Value* RecordImage::field(std::string_view name) const {\n',
    "src/company/kparam.cpp": (
        '#include "src/ui/open_table.h"\n'
        '// NET_USE(name) and areas().select(1) in a comment say nothing\n'
        '/* nor xb::Table::open( in a block\n   comment mkdtemp getpid */\n'
        'OpenTable t = openTable("kparam", {.area = area});\n'
        't.select();\n'
        'wa.select(fixed_area::kHelp); OpenTable k = openKparam(fixed_area::kKparam);\n'
        'wa.select(before);\n'
        'wa_.indexOn(ix.kulcs, file, ix.feltetel);\n'
        't.indexFor("browser");\n'
        'std::string s = memText("cKepFomenu");\n'
        'Uzenet("NET_USE( is text", colours::PIROS.str());\n'
        'xb::WorkAreas& a = areas();\n'
        'const xb::Value& w = xb::getVar("wtorzs"); std::string n = varText("wnev");\n'
        'std::string who = shared::who.str(); const xb::Var* p = shared::path.find();\n'
        'jar.setOrder(0); jar.setOrder( 0 );\n'
        # An order kept and given back chooses nothing.
        'const int saved = jar.order(); int shown{producers->order()};\n'
        'jar.setOrder(saved); producers->setOrder(shown);\n'
        'const int saved = wa.selected();\nwa.select(saved);\n'
        'constexpr int kMonths = 12;\nstd::vector<int> m(kMonths);\n'
        's.erase(std::remove(s.begin(), s.end(), \'*\'), s.end());\n'
        'const xb::Value* nev = image.field("nev");\n'),
    # A reader declared in a header is refused where it is defined.
    "src/lists/payday/payday.h": 'std::string text(const RecordImage& r, const char* field);\n',
    "src/shell/tree.cpp": '#include "platform/os/tree.h"\nxb::os::removeTree(dir);\n',
    # The store and the frame open the stored payroll themselves; everyone else through the frame.
    "src/payroll/payroll_store.cpp": 't.ber = openTable("ber", o); t.jar = openTable( "jar" , o);\n',
    "src/yearend/k53.cpp": (
        'OpenTable ber = openStoredPayrollAs("ber", {.exclusive = true, .operation = "k53"}, kK53StoreBusy);\n'
        '// openTable("jar", {}) in a comment says nothing\n'
        'OpenTable last = openTable("ber21", {.exclusive = true}); OpenTable d = openTable("jarm");\n'
        'Uzenet("openTable(\\"ber\\") is text", colours::PIROS.str());\n'),
}

# Each planted fault: the file, the lines, what its refusal must name, and which of the lines
# it is found at when not the last.
FAULTY = [
    ("src/company/open.cpp", '    if (!NET_USE("kparam", false, 5)) return;',
     "NET_USE(): use openTable()"),
    ("src/shell/sample.cpp", '    auto t = xb::Table::open(dir + "/jar.dbf", {false, true});',
     "xb::Table::open(): use openTable() with .file, .hostPath or .outsideWorkAreas, or openTemplate()"),
    ("src/lists/list.cpp", "    areas().select(34);",
     "a work area chosen by number: use the table's handle: OpenTable::select()"),
    ("src/lists/free.cpp", "    wa.select( 0 );",
     "a work area chosen by number: use the table's handle: OpenTable::select()"),
    ("src/payroll/brought.cpp", '    wa.indexOn("torzsszam + jogcim", "kisber1");',
     "an index key written at the call: use the catalogue's operation key"),
    ("src/masterdata/areas.cpp", "xb::WorkAreas& areas() { return *xb::WorkAreas::active(); }",
     "a second areas(): use areas() of src/ui/prelude.h"),
    ("src/shell/install.cpp", "#include <filesystem>",
     "#include <filesystem>: use platform/os"),
    ("src/shell/remove.cpp", "    std::filesystem::remove_all(dir, ec);",
     "std::filesystem: use platform/os"),
    ("src/shell/temp.cpp", "    if (!mkdtemp(tmpl.data())) return;",
     "mkdtemp: use xb::os::makeTemporaryDirectory() of platform/os/tree.h"),
    ("src/monthly_return/prepare.cpp", '    name += std::to_string(getpid());',
     "getpid: use xb::os::temporaryName() of platform/os/replace_file.h"),
    ("src/company/colour.cpp", '    Uzenet(text, memText("PIROS"));',
     'memText("PIROS"): use colours::PIROS.str() (or .orEmpty() where it may be undeclared)'),
    ("src/company/path.cpp", '    const std::string p = memText("Path");',
     'memText("Path"): use shared::path.str()'),
    ("src/main.cpp", '    NET_USE("param", true, 5);',
     "NET_USE(): use openTable()"),
    ("src/payroll/runs.cpp", '    const std::string who = xb::getVar("who").str();',
     'getVar("who"): use shared::who.str() (or .orEmpty() where it may be undeclared)'),
    ("src/lists/serial.cpp", '    own.declare("wsorsz", xb::str(xb::getVar( std::string("wsorszam") )));',
     'getVar("wsorszam"): use shared::wsorszam.num() (or .find() where it may be undeclared)'),
    ("src/monthly_return/xml.cpp", '    DefaultDirectory company(varText("path"));', 'varText("path"): use shared::path.str()'),
    ("src/lookup/members.cpp", '    const xb::Value d = lookup::varValue("wkida");',
     'varValue("wkida"): use shared::wkida.date()'),
    ("src/shell/event_log.cpp", '    if (const xb::Var* t = xb::findVar("Terminal")) {', 'findVar("Terminal"): use'),
    ("src/shell/settings.cpp", '    t.put("D_KEPERNYO", Value(memLogic("lKepernyore")));',
     'memLogic("lKepernyore"): use shared::lKepernyore.on()'),
    ("src/shell/hot.cpp", '    xb::TextVar who{"who"};', 'TextVar("who"): use shared::who.str()'),
    ("src/ui/report.cpp", '        Uzenet(e.message(), memText("PIROS"));', 'memText("PIROS"): use colours::PIROS.str()'),
    ("src/lists/payday/payday.cpp", "std::string trimmed(const RecordImage& r, const char* field) { return r; }",
     "a field reader of its own over RecordImage (trimmed): use the record image's reads of src/ui/record_screen.h "
     "(RecordImage::has(), num(), text(), trimmed(), date(), logical()"),
    ("src/certificates/sheet.cpp", "double\nnum(const RecordImage& r,\n    std::string_view name) {",
     "a field reader of its own over RecordImage (num)", 1),
    ("src/lists/slips.cpp", "    s.t.dolgozo->setOrder(2);",
     "an order chosen by number: use the order by its index name"),
    ("src/certificates/leave.cpp", "    d.setOrder(grouped ? 3 : 2);",
     'an order chosen by a number (grouped ? 3 : 2): use the order by its index name: OpenTable::order("dolgozom")'),
    ("src/payroll/inputs.cpp", "    const int n = employeeOrder(jar);\n    if (n > 0) jar->setOrder( n );",
     "an order chosen by a number (n): use the order by its index name"),
    ("src/monthly_return/take.cpp", "    r.dolgozo->setOrder(r.dolgozoByTax);",
     "an order chosen by a number (r.dolgozoByTax): use the order by its index name"),
    ("src/pension/fee.cpp", "    j.setOrder(kListOrder + orderOf(j, \"jarnp\"));",
     'an order chosen by a number (kListOrder + orderOf(j, "jarnp")): use the order by its index name'),
    ("src/lists/close.cpp", '    OpenTable d = openTable("dolgozo", {.area = 3});', "a work area chosen by number: use openTable()"),
    ("src/company/reg.cpp", "constexpr int kRegisterArea = 1;\n    wa.select(kRegisterArea);",
     "a work area number held in kRegisterArea: use the table's handle: OpenTable::select()"),
    ("src/company/help.cpp", "static const int kHelp{14};\n    o.area = kHelp;", "a work area number held in kHelp"),
    ("src/certificates/card.cpp", "constexpr int kJardOrder = 3;\n    jar.setOrder(kJardOrder);",
     "an order number held in kJardOrder: use the order by its index name"),
    ("src/payroll/keys.cpp", 'const std::string kKey = "torzsszam + jogcim";\n    wa.indexOn(kKey, "kisber1");',
     "an index key held in kKey: use the catalogue's operation key"),
    ("src/bank/file.cpp", "    std::rename(tmp.c_str(), target.c_str());",
     "std::rename: use xb::os::renameIntoPlace() of platform/os/replace_file.h"),
    ("src/bank/clean.cpp", "    std::remove((dir + name).c_str());", "std::remove: use xb::os::fileSystem().remove()"),
    ("src/bank/write.cpp", "    std::ofstream out(path, std::ios::binary);", "std::ofstream: use xb::os::ReplacingFile"),
    ("src/company/cache.cpp", "    auto t = std::make_unique<xb::Table>(host);",
     "a table of its own (make_unique<xb::Table>): use openTable()"),
    ("src/lists/slips.cpp", "    const payday::PayrollReader reader(ber, jar);",
     "a second reader of the stored payroll (PayrollReader): use employeeItems() or readStored()"),
    ("src/certificates/forms.cpp", "    declareWindow(own, {{\"wok\", Value(\"N\")}});",
     "a second selection declaration (declareWindow): use declareSelection()"),
    ("src/certificates/forms.cpp", "    if (!run.ok()) return printingGivenUp(run);",
     "a second end of a list given up (printingGivenUp): use printingStopped()"),
    ("src/yearend/notice.cpp", "    XmlWriter x(file);", "a second XML writer (XmlWriter): use XmlReturnOut"),
    ("src/certificates/leave.cpp", '    const bool go = selectionWindow(" Szabadság lista    ", fields);',
     "a second selection screen (selectionWindow): use parameterScreen() with labelledRange()"),
    ("src/yearend/build.cpp", '    if (!(r.ber = openTable("ber", {.exclusive = true, .reportBusy = ""}))) return;',
     "an open of the stored payroll's ber beside its frame: use openStoredPayroll() of src/payroll/stored_list.h"),
    ("src/ui/totals.cpp", '    OpenTable j = openTable(\n        "jar", {.indexes = {"jar"}});',
     "an open of the stored payroll's jar beside its frame: use openStoredPayroll()", 0),
]


def run_check(files, allow=None):
    with tempfile.TemporaryDirectory() as root:
        for rel, text in files.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        argv = [sys.executable, SCRIPT, root]
        if allow is not None:
            allow_file = os.path.join(root, "scripts", "kit-allow.txt")
            os.makedirs(os.path.dirname(allow_file), exist_ok=True)
            with open(allow_file, "w", encoding="utf-8") as f:
                f.write(allow)
            argv += ["--allow", allow_file]
        done = subprocess.run(argv, capture_output=True, text=True)
        return done.returncode, done.stdout.splitlines()


class KitCheck(unittest.TestCase):
    def test_code_on_the_kit_and_the_kit_itself_pass(self):
        self.assertEqual(run_check(CLEAN), (0, []))

    def test_each_planted_fault_is_refused_at_its_line_with_the_call_to_use(self):
        for rel, line, fault, *at in FAULTY:
            with self.subTest(rel=rel, line=line):
                number = 3 + (at[0] if at else line.count("\n"))
                files = dict(CLEAN)
                files[rel] = "// what the file is\n\n" + line + "\n"
                code, out = run_check(files)
                self.assertEqual(code, 1)
                self.assertEqual(len(out), 1, out)
                self.assertTrue(out[0].startswith(f"{rel}:{number}: "), out[0])
                self.assertIn(fault, out[0])

    def test_the_allow_list_lets_its_files_through_and_only_shrinks(self):
        files = dict(CLEAN)
        files["src/lists/list.cpp"] = "areas().select(34);\n"
        files["src/bank/bank.cpp"] = 'NET_USE("ber", false, 5);\n'
        allow = "# files still to move onto the kit; to be emptied\nsrc/lists/list.cpp\n\nsrc/bank/bank.cpp  # last\n"
        self.assertEqual(run_check(files, allow), (0, []))

        # A listed file that keeps to the kit now must leave the list.
        files["src/bank/bank.cpp"] = 'OpenTable b = openTable("kparam");\n'
        code, out = run_check(files, allow)
        self.assertEqual(code, 1)
        self.assertEqual(out, ["scripts/kit-allow.txt:4: src/bank/bank.cpp keeps to the kit now "
                               "(or is gone): remove it from the list"])

        # An unlisted file is refused beside the listed one.
        files["src/bank/bank.cpp"] = 'NET_USE("ber", false, 5);\n'
        code, out = run_check(files, "src/lists/list.cpp\n")
        self.assertEqual(code, 1)
        self.assertEqual(len(out), 1, out)
        self.assertTrue(out[0].startswith("src/bank/bank.cpp:1: NET_USE()"), out[0])

    def test_an_entry_with_a_kind_lets_only_faults_of_that_kind_through(self):
        files = dict(CLEAN)
        files["src/lists/payday.cpp"] = ("double num(const RecordImage& r, const char* f) { return 0; }\n"
                                         "areas().select(34);\n")
        allow = "src/lists/payday.cpp reader  # its readers go with the strict record image\n"
        code, out = run_check(files, allow)
        self.assertEqual(code, 1)
        self.assertEqual(len(out), 1, out)
        self.assertTrue(out[0].startswith("src/lists/payday.cpp:2: a work area chosen by number"), out[0])
        self.assertTrue(out[0].endswith(" [area]"), out[0])

        files["src/lists/payday.cpp"] = "areas().select(34);\n"
        code, out = run_check(files, allow + "src/lists/payday.cpp area\n")
        self.assertEqual(code, 1)
        self.assertEqual(out, ["scripts/kit-allow.txt:1: src/lists/payday.cpp has no [reader] fault now "
                               "(or is gone): remove it from the list"])

    def test_a_selection_variable_is_read_by_name_only_by_the_one_reader_of_the_selection(self):
        files = dict(CLEAN)
        files["src/ui/selection_values.cpp"] = (
            'std::string textOf(const char* name) { return xb::findVar(name)->value.str(); }\n'
            's.employees = rangeOf("dg1", "dg2");\ns.answer = textOf("wok");\n'
            's.workPlaces = rangeOf("mh1", "mh2");\ns.employee = textOf("wtorzs");\n'
            '// textOf("wfajl") in a comment names no selection variable\n')
        # The kit reads them by name for the screens; a value in a declaration is no name; a
        # variable of the run that is no selection stays by name.
        files["src/ui/range_fields.cpp"] = 'std::string d = varText("dg1");\n'
        files["src/lists/free.cpp"] = (
            'declareSelection(own, {"dg1", {"wok", Value("N")}, {"statk", ""}, "dg2"});\n'
            'const SelectionValues sel = readSelectionValues();\n'
            'std::string n = varText("N"), f = varText("wfajl");\n')
        self.assertEqual(run_check(files), (0, []))

        # A field's own valid and when hooks read the screen's variables on the screen; a file
        # that holds no selection (declares, shows, takes the defaults of or reads none) owns its
        # "w" variables: a record screen's work variables, a question's answer.
        files["src/payroll/hooks.cpp"] = (
            'const bool go = parameterScreen(" Lista ", [](xb::GetList& list) {\n'
            '    labelledField(list, 7, 11, "Dolgozótól:", "dg1", "@K").valid([] {\n'
            '        return xb::getVar("dg1").str() <= varText("dg2"); })\n'
            '        .when([] { return !varText("wtorzs").empty(); });\n'
            '});\n')
        files["src/masterdata/record.cpp"] = (
            'xb::setVar("wok", Value("N"));\n'
            'if (d.seek(xb::getVar("wtorzs"), false)) xb::setVar("wnev", d.get("nev"));\n'
            'return xb::getVar("wok").str() == "I";\n')
        self.assertEqual(run_check(files), (0, []))

        planted = [
            ("src/lists/list.cpp", '    const std::string dg2 = xb::getVar("dg2").str();', 'getVar("dg2")'),
            # A range is a selection's wherever it is read, a screen in the file or none.
            ("src/masterdata/record.cpp", '    if (d.seek(xb::getVar("mh1"), false)) return;', 'getVar("mh1")'),
            # A "w" variable below a screen in the file is the selection's.
            ("src/yearend/year.cpp",
             '    if (!parameterScreen(" Év ", fields)) return;\n    if (varText("wok") == "N") return;',
             'varText("wok")'),
            ("src/payroll/one.cpp",
             '    takeBounds(*jar, "torzsszam", "dg1", "wtorzs", "dg2");\n'
             '    ask().valid([] { return true; });\n    seek(xb::getVar("wtorzs"));',
             'getVar("wtorzs")'),
            # A list's own variable of its selection, declared in the same file.
            ("src/statistics/report.cpp",
             '    declareSelection(own, {"dg1", {"statk", ""}});\n    if (memText("statk") == "I") copy();',
             'memText("statk")'),
        ]
        for rel, line, call in planted:
            with self.subTest(rel=rel):
                tree = dict(files)
                tree[rel] = "// what the file is\n\n" + line + "\n"
                code, out = run_check(tree)
                self.assertEqual(code, 1)
                self.assertEqual(len(out), 1, out)
                self.assertTrue(out[0].startswith(f"{rel}:{3 + line.count(chr(10))}: {call}: "), out[0])
                self.assertIn("readSelectionValues() of src/ui/selection_values.h", out[0])
                self.assertTrue(out[0].endswith(" [selection]"), out[0])

        # A file still to move waits in the allow list under its kind, and leaves it once moved.
        files["src/bank/run.cpp"] = 'std::string w = varText("dg1");\nareas().select(34);\n'
        allow = "src/bank/run.cpp selection  # selection read by name\n"
        code, out = run_check(files, allow)
        self.assertEqual(code, 1)
        self.assertEqual(len(out), 1, out)
        self.assertTrue(out[0].endswith(" [area]"), out[0])
        files["src/bank/run.cpp"] = "const bool ok = readSelectionValues().confirmed();\n"
        self.assertEqual(run_check(files, allow),
                         (1, ["scripts/kit-allow.txt:1: src/bank/run.cpp has no [selection] fault now "
                              "(or is gone): remove it from the list"]))


if __name__ == "__main__":
    unittest.main()
