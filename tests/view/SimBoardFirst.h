#pragma once
// The simulated board, made the program's board before any view takes it; blows come only
// when a test asks for them.
#include "acquisition/BoardProbe.h"
#include "acquisition/SimBoard.h"

#include <QtGlobal>
#include <memory>

namespace xoqtest {

struct SimBoardFirst {
    std::shared_ptr<xoq::CSimBoard> board;
    SimBoardFirst()
    {
        qputenv("XOQ_BOARD", "sim");
        xoq::SetProgramBoard(nullptr);
        board = std::dynamic_pointer_cast<xoq::CSimBoard>(xoq::ProgramBoard());
        if (board)
            board->SetAutoBlows(false);
        xoq::RegisterBoardProbe();
    }
    ~SimBoardFirst()
    {
        xoq::SetBoardProbe({});
        xoq::SetProgramBoard(nullptr);
        qunsetenv("XOQ_BOARD");
    }
};

}
