// A data context for the evaluator's tests: work areas with an alias, named fields and one
// current record each, standing in for the table engine.
#pragma once

#include <cctype>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/expr/datactx.h"

namespace xbtest {

// Keeps areas by number and registers itself as the evaluator's data context for as long as it
// lives. Tests build and change records through open, set and get, while the evaluator comes in
// through the overrides: alias to area, name to position, then reads and writes by position. The
// context is one shared pointer, so use one instance at a time.
class FakeTables : public xb::DataContext {
public:
    FakeTables() { xb::setDataContext(this); }
    ~FakeTables() override { xb::setDataContext(nullptr); }

    // Reusing a number replaces that area's layout. Names and values are filled in step, so one
    // position serves both.
    void open(int area, std::string alias, std::vector<std::pair<std::string, xb::Value>> fields) {
        Area& a = areas_[area];
        a.alias = std::move(alias);
        a.names.clear();
        a.record.clear();
        for (auto& [n, v] : fields) {
            a.names.push_back(n);
            a.record.push_back(v);
        }
        // A new number tells holders of cached positions that the layout may have changed.
        // Changing a value through set leaves it alone.
        a.generation = ++generations_;
    }
    void close(int area) { areas_.erase(area); }
    void select(int area) { current_ = area; }
    void set(int area, const std::string& field, xb::Value v) { areas_.at(area).record.at(index(area, field)) = std::move(v); }
    const xb::Value& get(int area, const std::string& field) const { return areas_.at(area).record.at(index(area, field)); }

    int fieldLookups = 0;  // fieldPos calls: a cached expression makes none per record
    int aliasLookups = 0;

    // A selected number without an open table is reported as 0, though current_ keeps it.
    int currentArea() const override { return areas_.count(current_) ? current_ : 0; }
    int areaByAlias(std::string_view alias) const override {
        ++const_cast<FakeTables*>(this)->aliasLookups;
        for (const auto& [n, a] : areas_)
            if (same(a.alias, alias)) return n;
        return 0;
    }
    // Counted here and not in find, so the tests' own set and get calls leave the counter
    // untouched.
    int fieldPos(int area, std::string_view name) const override {
        ++const_cast<FakeTables*>(this)->fieldLookups;
        return find(area, name);
    }
    void fieldRead(int area, int pos, xb::Value& out) const override {
        out = areas_.at(area).record.at(static_cast<size_t>(pos));
    }
    void fieldWrite(int area, int pos, const xb::Value& v) override {
        areas_.at(area).record.at(static_cast<size_t>(pos)) = v;
    }
    // 0 means no table; open hands out numbers from 1 up.
    uint64_t areaGeneration(int area) const override {
        auto it = areas_.find(area);
        return it == areas_.end() ? 0 : it->second.generation;
    }
    // Returns the raw previous number, even that of an empty area, so the caller can restore it
    // exactly.
    int selectArea(int area) override {
        int previous = current_;
        current_ = area;
        return previous;
    }

private:
    struct Area {
        std::string alias;
        std::vector<std::string> names;
        std::vector<xb::Value> record;
        uint64_t generation = 0;
    };
    static bool same(std::string_view a, std::string_view b) {
        // Without equal lengths a mere prefix would match.
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    }
    int find(int area, std::string_view name) const {
        auto it = areas_.find(area);
        if (it == areas_.end()) return -1;
        for (size_t i = 0; i < it->second.names.size(); ++i)
            if (same(it->second.names[i], name)) return static_cast<int>(i);
        return -1;
    }
    // An unknown field gives -1, which becomes a huge index that at() rejects by throwing.
    size_t index(int area, const std::string& field) const { return static_cast<size_t>(find(area, field)); }
    std::map<int, Area> areas_;
    int current_ = 0;
    // Shared by all instances, so a generation does not repeat from one test to the next.
    inline static uint64_t generations_ = 0;
};

}  // namespace xbtest
