// The template-table builder: schema files (one a table: its fields in order) and the
// shipped-records files, as doc/schema-format.md describes them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbf/dbf_format.h"

namespace xb {

class Table;

struct Schema {
    std::string table;  // the table's file name without extension
    std::vector<FieldDef> fields;
    bool memoFile = false;  // a memo file: a memo field, or "#! memo"
};

// Parses the UTF-8 text of a schema file; an error names `source` and the line.
Schema parseSchema(std::string_view text, std::string_view table, const std::string& source = {});
// Reads schema/<table>.txt; the table is the file's name in lower case, without ".txt".
Schema readSchemaFile(const std::string& hostPath);
// Creates the empty table (and its memo file) at a host path, replacing an old one.
void createTableFromSchema(const Schema& schema, const std::string& dbfHostPath);

// Appends the records of a shipped-records text (UTF-8, tab-separated) to an open table;
// returns how many. A value that its field cannot hold whole, a character outside code page
// 852 or an unknown field is an error naming `source` and the line; the records before it
// stay appended.
size_t appendShippedRecords(Table& table, std::string_view tsvText, const std::string& source = {});
// The same from schema/data/<table>.tsv into the table at a host path (opened exclusively).
size_t loadShippedRecords(const std::string& dbfHostPath, const std::string& tsvHostPath);

// UTF-8 to code page 852; a character that code page 852 lacks, or a broken sequence, is an
// xb::Error naming `where`.
std::string utf8ToCp852(std::string_view utf8, const std::string& where = {});

}  // namespace xb
