// Another workstation in the middle of storing a payment: a process that holds the payment's
// lock until the test lets it go.
#pragma once

#include <string>

#include "src/payroll/payroll_store.h"
#include "support/peer.h"

namespace fixture {

// Sends 'L' once it holds the lock ('X' when it could not take it), then keeps it until the
// test sends, for at most 20 s.
inline Peer holdPaymentLock(const std::string& companyDir, const quorvel::PaymentKey& key) {
    return Peer([companyDir, key](int in, int out) -> int {
        auto lock = quorvel::EmployeeLock::tryTake(companyDir, key);
        Peer::sendOn(out, lock ? 'L' : 'X');
        Peer::receiveOn(in, 20000);
        return 0;
    });
}

}  // namespace fixture
