#pragma once
// New Pile's look for the board: a temporary front end opens the program's board and closes
// it again. Registered with the document by the program (and by tests that sample).

namespace xoq {

bool ProbeProgramBoard();
void RegisterBoardProbe();

}
