#pragma once
// One configuration of a document: the same surfaces with the elements at
// other places and other field values. Configuration 0 holds the absolute
// vertex of each element's first surface; every other one the offsets of
// those vertices from configuration 0.

#include "core/dpoint.h"
#include "core/mem.h"

class TConfigurationParameters {
public:
    Mem<DPOINT3> Displacement;  // one row per element
    Mem<double> AlfaM;          // the field values
    int Unit = 0;
    int Naper = 0;
    double Dzr = 0.0;  // the entrance-pupil diameter setting (Dentr)
};
