/*
 * Tells whether the program's board can be opened, and offers that test for registration.
 */
#include "BoardProbe.h"

#include "Sample.h"

#include "app/SamplingEntry.h"

namespace xoq {

bool ProbeProgramBoard()
{
    CSample probe;
    if (!probe.Open())
        return false;
    probe.Close();
    return true;
}

void RegisterBoardProbe() { SetBoardProbe(&ProbeProgramBoard); }

}
