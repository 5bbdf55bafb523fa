// The engine's inputs held in memory: the tests' fixtures and the benchmark's company.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "src/engine/pay_code.h"
#include "src/engine/jar_eredmeny.h"

namespace quorvel {

class MemoryInputs : public EngineInputs {
public:
    EmployeeData employee;
    CompanyParams company;
    std::vector<PayItem> workItems;         // any order; put in the work file's order by sortItems()
    std::map<std::string, PayCode> codes;   // by the three-character key
    std::vector<JarRecord> jarRecords;      // the employee's results
    std::vector<HozcsjkRecord> hozcsjkRecords;

    const EmployeeData& dolgozo() override { return employee; }
    const CompanyParams& kparam() override { return company; }
    const std::vector<PayItem>& items() override { return workItems; }
    const PayCode& payCode(std::string_view code) override {
        auto it = codes.find(payCodeKey(code));
        return it == codes.end() ? blank_ : it->second;
    }
    const std::vector<JarRecord>& results() override { return jarRecords; }
    const std::vector<HozcsjkRecord>& hozcsjk() override { return hozcsjkRecords; }

    // The work file's index order: month, payment date (empty first), pay code.
    void sortItems() {
        std::stable_sort(workItems.begin(), workItems.end(), [](const PayItem& a, const PayItem& b) {
            if (a.torzsszam != b.torzsszam) return a.torzsszam < b.torzsszam;
            if (a.honap != b.honap) return a.honap < b.honap;
            if (a.kida != b.kida) return a.kida < b.kida;
            return a.jogcim < b.jogcim;
        });
    }
    // A code with its flags; the key is blank-padded.
    PayCode& addCode(std::string_view code) {
        PayCode& pc = codes[payCodeKey(code)];
        pc.found = true;
        pc.jogcim = payCodeKey(code);
        return pc;
    }

private:
    PayCode blank_;
};

}  // namespace quorvel
