// The year-end certificates and annual XML files as the tax menu calls them.
#pragma once

namespace quorvel {

// The EKHO certificates.
void EKHOIG();
// The simplified-employment certificates.
void Efo_IG();
// The XML file of form 22T1041.
void bev_41();
// The XML file of form 22T1042E.
void bev_42();

}  // namespace quorvel
