// Every submenu of the program, each a dispatcher of the one pattern (dispatch.h): the six
// behind the main menu and the ones they open.
#pragma once

namespace quorvel {

// Main menu item 1: master data, the new company, the year opening and the way out.
void Torzskez();
// Item 2: the payroll runs and their views; binds hot key 222 for the rest of the run.
void szamfejt();
// Item 3: the listing menu and its four second-level menus.
void Listazas();
void napilis();
bool osszlis();
bool eslis();
bool bankut();
// Item 4: the service menu; while it is used Ctrl-F12 opens the raw table browser.
bool Szerviz();
// Item 5: the archive and forms menu, with the settings menu.
bool Irattar();
bool Parameterek();
// Item 6: the tax menu, the monthly return menu and the producers menu.
void adobev();
void hadobe();
void os_fel();

// The raw table browser of Ctrl-F12: one table of the installation, read-only.
bool Brozer();

}  // namespace quorvel
