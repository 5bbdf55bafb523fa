// The alphabetical payout list kiflito: an entry of two lines per stored result with its
// earnings recounted from the items, in name or personnel-number order, 133 columns wide,
// and the grand totals.
#include <string>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/entry/get.h"
#include "platform/entry/read.h"
#include "platform/memvar/memvar.h"
#include "platform/print/channel.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/term/screen.h"
#include "platform/text/dates.h"
#include "platform/text/text.h"
#include "src/lists/lists.h"
#include "src/lists/payday/payday.h"
#include "src/lookup/lookup.h"
#include "src/ui/list_run.h"
#include "src/ui/messages.h"
#include "src/ui/prelude.h"
#include "src/ui/printer_codes.h"
#include "src/ui/record_screen.h"
#include "src/ui/report.h"
#include "src/ui/shared_vars.h"
#include "src/ui/toolkit_hooks.h"
#include "src/ui/yesno.h"

namespace quorvel {
namespace {

using payday::num;
using payday::pic;
using payday::text;
using payday::trimmed;
using xb::Value;

const std::string kRule(133, '-');

enum Area { KPARAM = 1, DOLGOZO = 2, JOGCIM = 3, BER = 6, JAR = 8, MHELY = 10, KIFHELY = 11 };

struct Tables {
    xb::Table *kparam, *dolgozo, *jogcim, *ber, *jar, *mhely, *kifhely;
};

std::string nameOf(xb::Table& t, const std::string& code) {
    return t.seek(Value(code)) ? text(t, "nev") : std::string(text(t, "nev").size(), ' ');
}

// The page header kiflifet. The first page's set-up given up stops the list; a later one
// leaves its header lines out.
bool kiflifet(int page, const Tables& t) {
    xb::setVar("nyom_mod", Value("MIN"));
    xb::setVar("pdffile", Value("Kifizlist_jar"));
    if (!LapFejlec(-2, page) || !Nyomtato("Alap|Condens|")) return page > 1;
    auto& ch = xb::printChannel();
    devSay(ch.prow() + 1, 0, kRule);
    devSay(ch.prow() + 1, 0, xb::left(trimmed(*t.kparam, "ceg1"), 54));
    devSay(ch.prow(), 55, "Kifizetési lista");
    devSay(ch.prow(), 110, "Dátum     : " + xb::dtoc(xb::Date::today()));
    devSay(ch.prow() + 1, 0,
           "Kifizető hely : " + nameOf(*t.kifhely, memText("kh1")) + " - " +
               xb::rtrim(nameOf(*t.kifhely, memText("kh2"))));
    devSay(ch.prow() + 1, 0,
           "Munkahely     : " + nameOf(*t.mhely, memText("mh1")) + " - " + xb::rtrim(nameOf(*t.mhely, memText("mh2"))));
    devSay(ch.prow() + 1, 0, kRule);
    const std::pair<int, const char*> heads[] = {{0, "Dolgozó"},   {36, "Kif.dát"},   {47, "Mun.bér"},
                                                 {56, "Egyéb j"},  {64, "Termjut"},   {72, "   SZJA"},
                                                 {81, "    TB "},  {89, "Levonás"},   {97, "Kifizet"},
                                                 {105, "SZHA   "}};
    devSay(ch.prow() + 1, 0, "");
    for (const auto& [col, h] : heads) devSay(ch.prow(), col, h);
    devSay(ch.prow() + 1, 0, kRule);
    return true;
}

// The two forms; .T. once confirmed.
bool askRanges(const Tables& t) {
    xb::Screen& s = scr();
    s.clear(5, 10, 20, 70);
    s.box(5, 10, 20, 70, memText("SIMA"));
    s.say(5, 20, " Kifizetési lista ABC ", memText("CIAN"));
    xb::Keyboard& kb = xb::keyboard();
    {
        xb::GetList list;
        labelledField(list, 7, 11, "Kifiz. dat.-tól     :", "kd1");
        labelledField(list, 8, 11, "           -ig      :", "kd2");
        labelledField(list, 9, 11, "Kifizetöhelytől (v) :", "kh1").when([] { return khhlpa(); }).valid([] {
            return khvan1();
        });
        labelledField(list, 10, 11, "           -ig      :", "kh2").when([] { return khhlpb(); }).valid([] {
            return khvan2();
        });
        labelledField(list, 11, 11, "Munkahelytől    (v) :", "mh1").when([] { return mhhlpa(); }).valid([] {
            return mhvan1();
        });
        labelledField(list, 12, 11, "         -ig        :", "mh2").when([] { return mhhlpb(); }).valid([] {
            return mhvan2();
        });
        labelledField(list, 13, 11, "ABC sorrendben kéri a listát (I/N) :", "absor", "!");
        xb::read(list);
    }
    // Esc in the first form still asks the employees.
    const bool abc = memText("absor") == "I";
    {
        xb::GetList list;
        if (abc) {
            s.say(14, 11, "Dolgozótól      (v) :");
            list.add(14, 32, "dg1", "").when([] { return lookupCall("dghlpc"); }).valid([] {
                return lookupCall("dgvan3");
            });
            s.say(15, 11, "       -ig          :");
            list.add(15, 32, "dg2", "").when([] { return lookupCall("dghlpd"); }).valid([] {
                return lookupCall("dgvan4");
            });
        } else {
            t.jar->setOrder(2);
            t.jar->goTop();
            t.dolgozo->setOrder(1);
            s.say(14, 11, "Dolgozótól          :");
            list.add(14, 32, "dgs1", "");
            s.say(15, 11, "       -ig          :");
            list.add(15, 32, "dgs2", "");
        }
        xb::read(list);
    }
    kb.setKey(xb::K_DOWN, {});
    if (kb.lastKey() == xb::K_ESC) return false;
    return IgenNem(14, 35, "", "       A válogatás indulhat ? ", "", "", memText("FZOLD"));
}

}  // namespace

void kiflito() {
    xb::Routine frame("KIFLITO");
    xb::Private own;
    for (const char* n : {"kh1", "kh2", "mh1", "mh2", "dg1", "dg2", "dgs1", "dgs2", "wkifhely", "wmhely", "wtorzs"})
        own.declare(n, Value(std::string{}));
    own.declare("kd1", Value(xb::Date()));
    own.declare("kd2", Value(xb::Date()));
    own.declare("absor", Value("I"));
    own.declare("wok", Value("N"));
    xb::setVar("nyom_mod", Value("MIN"));
    DefaultDirectory inCompany(memText("path"));

    Tables t{};
    if (!(t.kparam = payday::openKept("kparam", KPARAM))) return;
    if (!(t.dolgozo = payday::openKept("dolgozo", DOLGOZO, {"dolgozo", "dolgozon"}))) return;
    payday::bounds(*t.dolgozo, "torzsszam", "dgs1", nullptr, "dgs2");
    t.dolgozo->setOrder(2);
    t.dolgozo->goTop();
    if (!(t.jogcim = payday::openKept("jogcim", JOGCIM, {"jogcim"}))) return;
    if (!(t.ber = payday::openKept("ber", BER, {"berd", "berm", "ber"}))) return;
    if (!(t.jar = payday::openKept("jar", JAR, {"jar", "jarm"}))) return;
    xb::Table& jar = *t.jar;
    const xb::Date kida = payday::lastPaymentDate(jar);
    xb::setVar("kd1", Value(kida));
    xb::setVar("kd2", Value(kida));
    if (!(t.mhely = payday::openKept("mhely", MHELY, {"mhely"}))) return;
    if (!(t.kifhely = payday::openKept("kifhely", KIFHELY, {"kifhely"}))) return;
    jar.setOrder(2);
    payday::bounds(jar, "mhely", "mh1", "wmhely", "mh2");
    // Number order stays at hand as the second order of the alphabetical one.
    areas().select(JAR);
    areas().indexOn("upper(nev)", payday::workIndex("xjabc"));
    areas().setIndex({payday::workIndex("xjabc"), "jar"});
    payday::bounds(jar, "nev", "dg1", "wtorzs", "dg2");
    jar.goTop();
    payday::bounds(*t.kifhely, "kifhely", "kh1", "wkifhely", "kh2");
    t.kifhely->goTop();

    if (!askRanges(t)) return;
    xb::setVar("wok", Value("I"));
    const bool abc = memText("absor") == "I";
    jar.setOrder(abc ? 1 : 2);

    ListRun run({.pdfName = "Kifizlist_jar",
                 .printMode = "MIN",
                 .header = [&t](int page) { return kiflifet(page, t); },
                 .startStyle = "Alap|Condens|",
                 .autoBreak = false});
    if (!run.ok()) return payday::printingStopped(run);
    t.dolgozo->setOrder(1);
    const std::string kh1 = memText("kh1"), kh2 = memText("kh2"), mh1 = memText("mh1"), mh2 = memText("mh2"),
                      dgs1 = memText("dgs1"), dgs2 = memText("dgs2");
    // Names compare upper-cased, as the order is: "de Mol Anna" lies within its own bounds.
    const std::string dg1 = xb::upper(memText("dg1")), dg2 = xb::upper(memText("dg2"));
    const xb::Date kd1 = xb::getVar("kd1").date(), kd2 = xb::getVar("kd2").date();
    const double total = jar.recCount();
    double vbjov = 0, vejov = 0, wterm = 0, wszja = 0, wtb_mv = 0, wlevon = 0, wkif = 0, wszha = 0, keszul = 0;
    bool ok = true;
    xb::setVar("lNemIrt", Value(true));
    xb::Table& d = *t.dolgozo;
    xb::Table& ber = *t.ber;
    ber.setOrder(1);
    const payday::PayrollReader reader(BER, JAR);
    for (jar.goTop(); ok; jar.skip()) {
        ++keszul;
        if (jar.eof()) break;
        const std::string mh = text(jar, "mhely"), kh = text(jar, "kifhely"), torzs = text(jar, "torzsszam"),
                          nev = xb::upper(text(jar, "nev"));
        const xb::Date kd = jar.get("kida").date();
        if (mh1 <= mh && mh <= mh2 && kd1 <= kd && kd <= kd2 && kh1 <= kh && kh <= kh2 && dg1 <= nev && nev <= dg2 &&
            dgs1 <= torzs && torzs <= dgs2) {
            // kiflit: the result with its earnings recounted from the payment's items, read as
            // one store left them, then printed.
            RecordImage result;
            double wbjov = 0, wejov = 0;
            bool gone = false;
            const bool read = reader.read(jar, gone, [&] {
                result = readRecord(jar);
                const std::string honap = text(jar, "honap");
                for (ber.seek(Value(torzs + honap + xb::dtoc(kd))); !ber.eof() && text(ber, "torzsszam") == torzs &&
                                                                     text(ber, "honap") == honap &&
                                                                     ber.get("kida").date() == kd;
                     ber.skip()) {
                    if (!t.jogcim->seek(ber.get("jogcim")) || text(*t.jogcim, "kifiz") != "I") continue;
                    const std::string tipus = text(*t.jogcim, "tipus");
                    if (tipus == "1") wbjov += num(ber, "osszeg");
                    if (tipus == "2") wejov += num(ber, "osszeg");
                }
            });
            if (!read) {
                payday::storeBusy(run);
                ok = false;
                break;
            }
            if (!gone) {
                if (!run.pageBreak(58)) {
                    payday::printingStopped(run);
                    ok = false;
                    break;
                }
                d.seek(Value(torzs));
                const double szja = num(result, "szja") + num(result, "linado"),
                             szha = num(result, "szochozado") - num(result, "szhakedv");
                run.row({{0, text(d, "torzsszam")}, {11, text(d, "titulus") + trimmed(d, "nev")}}, 2);
                ok = run.row({{36, xb::dtoc(kd)},
                              {47, pic(wbjov, "999999999")},
                              {56, pic(wejov, "99999999")},
                              {64, pic(num(result, "term"), "99999999")},
                              {72, pic(szja, "999999999")},
                              {81, pic(num(result, "tb_mv"), "99999999")},
                              {89, pic(num(result, "levon"), "99999999")},
                              {97, pic(num(result, "kif"), "99999999")},
                              {105, pic(szha, "9999999")}});
                vbjov += wbjov;
                vejov += wejov;
                wterm += num(result, "term");
                wszja += szja;
                wtb_mv += num(result, "tb_mv");
                wlevon += num(result, "levon");
                wkif += num(result, "kif");
                wszha += szha;
            }
        }
        callNyOFF();
        scr().say(19, 16, text(d, "torzsszam") + text(d, "nev"));
        if (ok && !run.progress(keszul, total)) {
            payday::printingStopped(run);
            ok = false;
        }
    }
    if (ok)
        ok = payday::totalsRow(run, {{0, "összesen : "}},
                               {{47, vbjov, "999999999"},
                                {56, vejov, "99999999"},
                                {64, wterm, "99999999"},
                                {72, wszja, "999999999"},
                                {81, wtb_mv, "99999999"},
                                {89, wlevon, "99999999"},
                                {97, wkif, "99999999"},
                                {105, wszha, "9999999"}},
                               2) &&
             run.line(1, 0, " ");
    if (ok) run.finish();
    for (int area : {BER, MHELY, KIFHELY, DOLGOZO, JOGCIM, JAR}) areas().close(area);
}

}  // namespace quorvel
