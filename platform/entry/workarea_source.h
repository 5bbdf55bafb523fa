// xb::WorkAreaSource: the table of a work area as the source of DBEDIT and BROWSE, in its
// controlling order, with its filter and the deleted-records setting; and DBEDIT and BROWSE
// over the selected work area.
#pragma once

#include "platform/dbf/workareas.h"
#include "platform/entry/browse_source.h"
#include "platform/entry/dbedit.h"

namespace xb {

class WorkAreaSource final : public BrowseSource {
public:
    // The table open in `area` (0: the selected area); an empty area is an xb::Error.
    explicit WorkAreaSource(WorkAreas& areas, int area = 0);

    void goTop() override { table().goTop(); }
    void goBottom() override { table().goBottom(); }
    long skip(long n) override;
    bool eof() const override { return table().eof(); }
    bool bof() const override { return table().bof(); }
    long recno() const override { return static_cast<long>(table().recno()); }
    void goTo(long recno) override { table().goTo(static_cast<uint32_t>(recno < 0 ? 0 : recno)); }
    void sync() override;
    void select() override { areas_.select(area_); }
    int fieldCount() const override { return table().fieldCount(); }
    std::string fieldName(int i) const override;
    Value fieldGet(int i) override { return table().get(i); }
    // In shared use the record is locked first (unless the record or the file already is);
    // a refused lock writes nothing.
    bool fieldPut(int i, const Value& v) override;

    Table& table() const;

private:
    WorkAreas& areas_;
    int area_;
};

// DBEDIT and BROWSE over the table of the selected work area (an xb::Error when the area is
// empty or no work areas are installed).
void dbedit(const DbEditSpec& spec, const DbEditUdf& udf = {});
void browse(double top = 1, double left = 0, double bottom = Screen::maxRow(),
            double right = Screen::maxCol());

}  // namespace xb
