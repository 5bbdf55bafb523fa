// The salary transfer files of the banks as the bank menu calls them, one routine a bank.
#pragma once

namespace quorvel {

// HVB bank.
void HVB();
// The Monor savings cooperative.
void monor();
// OTP bank.
void otp();
// MKB bank.
void MKB();
// The Hungarian State Treasury.
void MAK();
// Raiffeisen bank.
void raiff();
// K & H bank.
void KandH();
// BP Bank.
void bpBank();

}  // namespace quorvel
