// The bytes of a stored payment: the journal's payload (also a store log record's), the
// little-endian integers and the FNV-1a checksum the journal and the store log are framed
// with (doc/payroll-store-log.md). No file is touched here. Private to the payroll folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace quorvel {

// The journal payload's first bytes; a file that begins with them is a journal of ours.
inline constexpr const char* kJournalMagic = "QVPJ1";

void put32(std::string& out, uint32_t v);
void put64(std::string& out, uint64_t v);
// The integer at `at`; the caller has checked that its bytes are there.
uint32_t get32(const std::string& s, size_t at);
uint64_t get64(const std::string& s, size_t at);
// FNV-1a over the bytes.
uint64_t checksum(const char* p, size_t n);
// The bytes as lower-case hex, two digits a byte.
std::string hexOf(const std::string& s);

}  // namespace quorvel
