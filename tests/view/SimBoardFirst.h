#pragma once
// The simulated board, made the program's board before any view takes it; blows come only
// when a test asks for them.
#include "acquisition/BoardProbe.h"
#include "acquisition/SimBoard.h"

#include <QtGlobal>
#include <cmath>
#include <memory>
#include <vector>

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
    // One channel of a blow as the board delivers it: a half sine of 120 frames, 1000 high,
    // 100 samples after the 256 frames of the pre-trigger extension.
    static std::vector<float> halfSineBlow()
    {
        std::vector<float> blow(1280, 0.0f);
        for (int i = 0; i < 120; ++i)
            blow[size_t(356 + i)] = 1000.0f * float(std::sin(M_PI * i / 120));
        return blow;
    }
};

}
