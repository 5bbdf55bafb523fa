"""The include check on a small tree of its own: what it lets through and what it refuses."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "check-includes")

# The engine's line links platform/dbf on purpose: its fixed reach must refuse what its links
# would let through.
LAYERS = """\
platform/value
platform/text platform/value
platform/expr platform/value platform/text
platform/dbf platform/value platform/text
platform/term platform/value platform/text
src/engine platform/value platform/text platform/dbf
src/ui src/engine platform/value platform/text platform/expr platform/dbf platform/term
src/lookup src/ui
src/company src/ui src/lookup
src/paycodes src/ui src/lookup
src/payroll src/ui src/engine src/lookup src/paycodes
src/shell src/ui src/lookup src/company src/payroll
src/main.cpp src/shell
"""

# Files that keep to the edges: own folder (also relative), a lower module, the runtime
# through the toolkit, another subsystem's public header along an edge.
CLEAN = {
    "platform/value/value.h": "#pragma once\n#include <string>\n",
    "platform/text/text.h": '#include "platform/value/value.h"\n',
    "platform/expr/expr.cpp": '#include "platform/text/text.h"\n#include "expr.h"\n',
    "platform/expr/expr.h": "",
    "src/ui/menu.h": '#include "platform/expr/expr.h"\n',
    "src/lookup/lookup.h": '#include "src/lookup/code_table.h"\n',
    "src/lookup/code_table.h": '#include "src/ui/menu.h"\n#include "platform/value/value.h"\n',
    "src/company/form.cpp": '#include "src/lookup/lookup.h"\n#include "src/company/form.h"\n',
    "src/company/form.h": "",
    "src/shell/menus.cpp": '#  include "src/company/company.h"\n',
    "src/company/company.h": '#include "form.h"\n',
    "src/main.cpp": '#include "src/shell/shell.h"\n',
    "src/shell/shell.h": "",
    # The engine below the toolkit: its own headers and the runtime's values and texts; the
    # toolkit and the payroll folder include any of its headers.
    "src/engine/engine.h": '#include "platform/text/text.h"\n#include "rules.h"\n',
    "src/engine/rules.h": '#include "src/engine/engine.h"\n',
    "src/ui/dates.h": '#include "src/engine/rules.h"\n',
    "src/paycodes/paycodes.h": '#include "src/engine/rules.h"\n',
    "src/payroll/payroll.h": '#include "src/engine/rules.h"\n#include "src/payroll/work.h"\n',
    "src/payroll/work.h": '#include "src/paycodes/paycodes.h"\n',
    "src/shell/payroll_menu.cpp": '#include "src/payroll/payroll.h"\n',
}

# Each wrong include with the fault it must give.
FAULTY = [
    ("platform/text/dates.cpp", '#include "platform/expr/expr.h"',
     "platform/text may not include platform/expr"),
    ("src/ui/help.cpp", '#include "src/lookup/lookup.h"',
     "src/ui may not include src/lookup"),
    ("src/lookup/pick.cpp", '#include "src/company/company.h"',
     "src/lookup may not include src/company"),
    ("src/company/param.cpp", '#include "src/lookup/code_table.h"',
     "src/lookup/code_table.h is internal to src/lookup: include src/lookup/lookup.h"),
    ("src/company/relative.cpp", '#include "../lookup/code_table.h"',
     "src/lookup/code_table.h is internal to src/lookup: include src/lookup/lookup.h"),
    ("src/shell/startup.cpp", '#include <src/company/form.h>',
     "src/company/form.h is internal to src/company: include src/company/company.h"),
    ("platform/expr/eval.cpp", '#include "src/ui/menu.h"',
     "platform/expr may not include src/ui"),
    ("src/pension/pension.cpp", '#include "src/ui/menu.h"',
     "belongs to no library"),
    # The engine: nothing of tables, the screen, the toolkit or the subsystems, not even of
    # the payroll folder around it.
    ("src/engine/tax.cpp", '#include "platform/dbf/table.h"',
     "src/engine may not include platform/dbf (platform/dbf/table.h): it reaches only "
     "platform/value, platform/text, platform/memvar, platform/expr; its tables, screen and "
     "toolkit calls belong in src/payroll"),
    ("src/engine/panel.cpp", '#include "platform/term/screen.h"',
     "src/engine may not include platform/term"),
    ("src/engine/panel.cpp", '#include "src/ui/menu.h"',
     "src/engine may not include src/ui"),
    ("src/engine/engine.h", '#include "src/paycodes/paycodes.h"',
     "src/engine may not include src/paycodes"),
    ("src/engine/relief.cpp", '#include "../payroll/work.h"',
     "src/engine may not include src/payroll (src/payroll/work.h)"),
    ("src/engine/relief.cpp", '#include "src/payroll/payroll.h"',
     "src/engine may not include src/payroll (src/payroll/payroll.h)"),
    # Beside the engine, the payroll folder is a subsystem as any other.
    ("src/shell/runs.cpp", '#include "src/payroll/work.h"',
     "src/payroll/work.h is internal to src/payroll: include src/payroll/payroll.h"),
]


def run_check(files, layers_text=LAYERS):
    with tempfile.TemporaryDirectory() as root:
        for rel, text in files.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        layers = os.path.join(root, "layers.txt")
        with open(layers, "w", encoding="utf-8") as f:
            f.write(layers_text)
        done = subprocess.run([sys.executable, SCRIPT, root, layers],
                              capture_output=True, text=True)
        return done.returncode, done.stdout.splitlines()


class IncludeCheck(unittest.TestCase):
    def test_includes_along_the_edges_pass(self):
        self.assertEqual(run_check(CLEAN), (0, []))

    def test_each_wrong_include_is_reported_at_its_line(self):
        for rel, line, fault in FAULTY:
            with self.subTest(rel=rel, line=line):
                files = dict(CLEAN)
                files[rel] = files.get(rel, "") + "// first line\n" + line + "\n"
                code, out = run_check(files)
                self.assertEqual(code, 1)
                self.assertEqual(len(out), 1, out)
                self.assertTrue(out[0].startswith(rel + ":"), out[0])
                self.assertIn(fault, out[0])
                if "no library" not in fault:
                    expected_line = files[rel].count("\n")
                    self.assertTrue(out[0].startswith(f"{rel}:{expected_line}:"), out[0])

    def test_the_engine_stays_bounded_whatever_its_library_links(self):
        linked = LAYERS.replace("src/engine platform/value", "src/engine src/payroll platform/value")
        self.assertNotEqual(linked, LAYERS)
        self.assertEqual(run_check(CLEAN, linked), (0, []))
        files = dict(CLEAN)
        files["src/engine/tax.cpp"] = '#include "src/payroll/work.h"\n'
        code, out = run_check(files, linked)
        self.assertEqual(code, 1)
        self.assertEqual(len(out), 1, out)
        self.assertTrue(out[0].startswith("src/engine/tax.cpp:1: src/engine may not "
                                          "include src/payroll (src/payroll/work.h)"), out[0])

if __name__ == "__main__":
    unittest.main()
