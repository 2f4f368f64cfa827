#pragma once
// The operations a processing macro is made of, as the settings record stores their codes.
#include <QString>
#include <cstdint>

namespace xoq {

enum MacroOperation : uint32_t {
    MacroStretch = 0,
    MacroCompress = 1,
    MacroIntegrate = 2,
    MacroRemoveDC = 3,
    MacroSmooth = 4,
    MacroRotate = 5,
    MacroLowPass = 6,
    MacroHighPass = 7,
    MacroBandPass = 8,
    MacroExpAmplify = 9,
    MacroLinearAmplify = 10,
    MacroFullScaleAmplify = 11,
    MacroWavelet = 12,
};

inline constexpr int kMacroOperationCount = 13;
inline constexpr int kMaxMacroSteps = 20;

// The operation's name ("平滑" for 4, ...); empty for a code above 12.
QString MacroOperationName(uint32_t code);
// The code whose name is name, or -1.
int MacroOperationCode(const QString& name);

}
