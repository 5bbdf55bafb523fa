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
}  // namespace shared
namespace colours {
inline constexpr SharedText PIROS{"PIROS"};
}  // namespace colours
}  // namespace quorvel
"""

# Files that keep to the kit, and the kit itself, which may do all of it.
CLEAN = {
    "src/ui/shared_state.h": SHARED_STATE,
    "src/ui/netuse.cpp": 'bool NET_USE(std::string_view f, bool e, double w) { return wa.use(f); }\n',
    "src/ui/prelude.h": "inline xb::WorkAreas& areas() { return *xb::WorkAreas::active(); }\n",
    "src/ui/open_table.cpp": ('#include <filesystem>\n'
                              'auto t = xb::Table::open(host, {});\nareas().select(1);\n'
                              'indexOn("torzsszam", "rdt");\n'),
    "src/company/kparam.cpp": (
        '#include "src/ui/open_table.h"\n'
        '// NET_USE(name) and areas().select(1) in a comment say nothing\n'
        '/* nor xb::Table::open( in a block\n   comment mkdtemp getpid */\n'
        'OpenTable t = openTable("kparam", {.area = area});\n'
        't.select();\n'
        'wa.select(before);\n'
        'wa_.indexOn(ix.kulcs, file, ix.feltetel);\n'
        't.indexFor("browser");\n'
        'std::string s = memText("cKepFomenu");\n'
        'Uzenet("NET_USE( is text", colours::PIROS.str());\n'
        'xb::WorkAreas& a = areas();\n'),
    "src/shell/tree.cpp": '#include "platform/os/tree.h"\nxb::os::removeTree(dir);\n',
}

# Each planted fault: the file, the line, and what its refusal must name.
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
        for rel, line, fault in FAULTY:
            with self.subTest(rel=rel, line=line):
                files = dict(CLEAN)
                files[rel] = "// what the file is\n\n" + line + "\n"
                code, out = run_check(files)
                self.assertEqual(code, 1)
                self.assertEqual(len(out), 1, out)
                self.assertTrue(out[0].startswith(f"{rel}:3: "), out[0])
                self.assertIn(fault, out[0])

    def test_the_allow_list_lets_its_files_through_and_only_shrinks(self):
        files = dict(CLEAN)
        files["src/lists/list.cpp"] = "areas().select(34);\n"
        files["src/bank/bank.cpp"] = 'NET_USE("ber", false, 5);\n'
        allow = "# files still to move onto the kit; to be emptied\nsrc/lists/list.cpp\n\nsrc/bank/bank.cpp  # last\n"
        self.assertEqual(run_check(files, allow), (0, []))

        # A listed file that keeps to the kit now must leave the list.
        files["src/bank/bank.cpp"] = 'OpenTable b = openTable("ber");\n'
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


if __name__ == "__main__":
    unittest.main()
