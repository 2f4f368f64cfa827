#pragma once
// Records the soft checks that fail while it lives, instead of logging them.
#include "SoftAssert.h"

#include <string>
#include <vector>

namespace xoqtest {

struct SoftAssertRecorder {
    struct Failure {
        std::string condition, file;
        int line;
    };
    std::vector<Failure> failures;
    xoq::SoftAssertHandler previous;

    SoftAssertRecorder()
    {
        previous = xoq::SetSoftAssertHandler(
            [this](const char* c, const char* f, int l) { failures.push_back({c, f, l}); });
    }
    ~SoftAssertRecorder() { xoq::SetSoftAssertHandler(std::move(previous)); }
    SoftAssertRecorder(const SoftAssertRecorder&) = delete;
    SoftAssertRecorder& operator=(const SoftAssertRecorder&) = delete;
};

}  // namespace xoqtest
