// The document's ruler units as the display unit code that value formatting, edit fields and
// step rounding use, and the readout form of a length.
#pragma once

#include <string>

class HostServices;

// Display unit code of the current document: its ruler units, else the host's own "rulerType"
// preference, else points (1). Needs an active host call (throws ai::Error(errBadParameter)
// otherwise).
int displayUnitCode();
int displayUnitCode(HostServices& host);

// A length in points as the host formats it in the document's units, three decimals, with the
// unit's suffix; the host's failure is thrown as ai::Error.
std::string formatLength(double points);
std::string formatLength(HostServices& host, double points);
