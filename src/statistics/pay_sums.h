// The October survey's pay-code lists and the sums they drive, as plain values. Private to
// src/statistics/.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/entry/get.h"
#include "platform/memvar/memvar.h"

namespace quorvel::survey {

// One list of the " Jogcímek " screen: the sheet item it belongs to, its label and its
// default codes in slot order ("000" in the slots the defaults leave empty).
struct CodeList {
    int item;
    const char* label;
    std::vector<const char*> defaults;
};
// The ten lists in screen order.
const std::vector<CodeList>& payCodeLists();
// The variable of a slot: "jc" + the item + the place (1 to 9, then A onwards), place from 1.
std::string slotName(int item, int place);

// One pay item of an employee as the sums read it.
struct PayItem {
    std::string jogcim;  // three characters
    int month = 0;       // VAL(honap)
    double ora = 0, osszeg = 0;
};

// The summed sheet values.
struct OctoberSums {
    double wv14 = 0, wv15 = 0, wv16 = 0, wv17 = 0, wv18 = 0, wv19 = 0, wv20 = 0, wv22 = 0, wv23 = 0;
};

// The codes of each list by item (14 to 23), as the slots hold them.
using ListCodes = std::array<std::vector<std::string>, 10>;
// Every slot of the lists from the run's variables.
ListCodes listCodesFromVariables();

// The sums of one employee's items: every slot of a list takes part, an item counts once in
// a sum however many slots hold its code, and the regular-bonus list drives none.
OctoberSums octoberSums(const std::vector<PayItem>& items, const ListCodes& lists);

// The lists' screen; the slots declared with their defaults into `declare` and added to
// `list` as entries when given, else shown as they stand.
void layOutPayCodeLists(xb::Private* declare, xb::GetList* list);

}  // namespace quorvel::survey
