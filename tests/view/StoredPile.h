#pragma once
// A pile file read back as the document reads it, for tests that check what was stored.
#include "app/XoqDoc.h"
#include "records/QevFile.h"

#include <QString>
#include <gtest/gtest.h>

namespace xoqtest {

inline xoq::CQevFile storedPile(const QString& path)
{
    xoq::CQevFile pile;
    xoq::CXoqDoc reader;
    EXPECT_TRUE(reader.LoadObject(path, pile, false)) << qPrintable(path);
    return pile;
}

}
