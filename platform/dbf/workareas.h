// xb::WorkAreas: the numbered work areas (1 to 250) with their aliases, the selected area
// that every table command and every bare field name in evaluated text defaults to, the
// run-wide open mode (SET EXCLUSIVE) and the network-error flag (NETERR). It is the
// DataContext of the expression engine: "field" and "alias->field" read and write through it.
//
// The commands here take the program's names (DOS paths, see platform/os/path.h): ".dbf" and
// ".ntx" are added where a name has none, existing files are found without regard to case,
// new files are created in lower case.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/expr/datactx.h"

namespace xb {

class FunctionRegistry;

class WorkAreas final : public DataContext {
public:
    static constexpr int kAreas = 250;

    WorkAreas();
    ~WorkAreas() override;
    WorkAreas(const WorkAreas&) = delete;
    WorkAreas& operator=(const WorkAreas&) = delete;

    // Makes these work areas the data context of evaluated text and of the table functions
    // (RECNO(), EOF(), ...), which it registers. The destructor uninstalls them.
    void install();
    static WorkAreas* active();

    // SELECT n (0: the lowest free area) or SELECT alias (an unknown alias is an xb::Error).
    void select(int area);
    void select(std::string_view alias);
    int selected() const { return selected_; }
    int areaOf(std::string_view alias) const;  // 0 when no area has that alias

    // USE in the selected area; what was open there is closed first. exclusive: -1 the
    // run's default mode, 0 shared, 1 exclusive. Returns false and sets NETERR when another
    // holder refuses the open; a missing or broken file is an xb::Error.
    struct UseOptions {
        int exclusive = -1;
        std::string alias;  // "" = the file name without extension
        bool readOnly = false;
    };
    bool use(std::string_view name, const UseOptions& options);
    bool use(std::string_view name) { return use(name, UseOptions{}); }
    bool netErr() const { return netErr_; }
    void setNetErr(bool on) { netErr_ = on; }
    // APPEND BLANK in the selected area; false and NETERR when refused.
    bool appendBlank();

    void close(int area = 0);  // 0: the selected area
    void closeAll();
    bool used(int area = 0) const { return table(area) != nullptr; }
    Table* table(int area = 0) const;  // nullptr when the area is empty
    Table& current() const;            // the selected area's table; an xb::Error when empty
    std::string alias(int area = 0) const;  // upper case; "" when empty

    // SET EXCLUSIVE: the mode of opens that ask for none (on at program start).
    void setExclusiveDefault(bool on) { exclusiveDefault_ = on; }
    bool exclusiveDefault() const { return exclusiveDefault_; }

    // Commands on names.
    void createTable(std::string_view name, const std::vector<FieldDef>& fields, bool memoFile = false);
    void indexOn(const std::string& keyText, std::string_view ntxName, const std::string& forText = {});
    void setIndex(const std::vector<std::string>& ntxNames);
    void copyStructure(std::string_view name);
    // The structure copied only where no table of that name is yet; true when it was made.
    bool copyStructureIfMissing(std::string_view name);
    uint32_t copyTo(std::string_view name, const std::string& forText = {});
    uint32_t appendFrom(std::string_view name);
    // SET RELATION TO keyText INTO child (an earlier relation of the selected area is
    // cleared first): after every move of the selected area's table the child seeks the key
    // in its controlling order (or, without an order, goes to the record number the key
    // gives). clearRelation() is SET RELATION TO.
    void setRelation(const std::string& keyText, std::string_view childAlias);
    void clearRelation();
    void commitAll();

    // DataContext.
    int currentArea() const override;
    int areaByAlias(std::string_view alias) const override { return areaOf(alias); }
    int fieldPos(int area, std::string_view name) const override;
    void fieldRead(int area, int pos, Value& out) const override;
    void fieldWrite(int area, int pos, const Value& v) override;
    uint64_t areaGeneration(int area) const override;
    int selectArea(int area) override;

    // Selects an area for the time of one evaluation.
    class Scope {
    public:
        Scope(WorkAreas* wa, int area) : wa_(wa), saved_(wa ? wa->selected_ : 0) {
            if (wa_) wa_->selected_ = area;
        }
        ~Scope() {
            if (wa_) wa_->selected_ = saved_;
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        WorkAreas* wa_;
        int saved_;
    };

private:
    friend class Table;

    struct Relation {
        Table* child;
        Table::ValueFn key;
        std::string text;
    };
    struct Area {
        std::unique_ptr<Table> table;
        std::string alias;
        uint64_t generation = 0;
        std::vector<Relation> relations;
    };
    int resolveArea(int area) const { return area == 0 ? selected_ : area; }
    Area* slot(int area);
    // Moves the children of an area's table after the table moved.
    void syncRelations(int area);

    std::vector<Area> areas_;
    int selected_ = 1;
    bool netErr_ = false;
    bool exclusiveDefault_ = true;
    uint64_t nextGeneration_ = 1;
    bool installed_ = false;
};

// Registers the table functions of evaluated text: RECNO, EOF, BOF, FOUND, DELETED,
// RECCOUNT, LASTREC, USED, ALIAS, SELECT, FIELDPOS, FIELDNAME, FCOUNT, FIELDGET, FIELDPUT,
// INDEXKEY, INDEXORD, NETERR. They work on the active work areas.
void registerTableFunctions(FunctionRegistry& registry);

}  // namespace xb
