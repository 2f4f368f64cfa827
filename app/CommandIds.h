/*
 * Gives each command one compile-time number, which is the only link between the code and the data
 * tables. The tables spell commands as plain decimal numbers, not names, so a number changed here
 * must change in the menu, accelerator, toolbar and string texts too. Numbers have to stay within
 * 1 to 65535, because the table reader refuses others and 0 stands for a toolbar separator or for
 * no matching accelerator. The two set numbers at the end choose between whole groups of tables
 * and are not commands.
 */
#pragma once
// The command numbers of the menus, toolbars and accelerator tables.
#include "platform/CommandId.h"

namespace xoq {

// File menu.
inline constexpr CommandId ID_ADD_FILES = 32771;
inline constexpr CommandId ID_REMOVE_FILES = 32772;
inline constexpr CommandId ID_CLOSE_PROJECT = 32773;
// Not the same command as ID_FILE_OPEN (57601) below; a handler or table row for one does not
// answer the other.
inline constexpr CommandId ID_OPEN_FILE = 32774;
inline constexpr CommandId ID_SAVE_FILE = 32775;
inline constexpr CommandId ID_NEW_PROJECT = 32776;
inline constexpr CommandId ID_OPEN_PROJECT = 32777;
inline constexpr CommandId ID_SAVE_PROJECT = 32778;
inline constexpr CommandId ID_SAVE_PROJECT_AS = 32779;
inline constexpr CommandId ID_SAVE_FILE_AS = 32780;
inline constexpr CommandId ID_EXPORT_TEXT_FILES = 32781;
inline constexpr CommandId ID_GENERATE_BITMAPS = 32782;
inline constexpr CommandId ID_VALIDITY = 32873;
inline constexpr CommandId ID_PRINT_TO_BITMAPS = 32936;
inline constexpr CommandId ID_OUTPUT_TO_WORD = 32981;
// The range is inclusive, so it holds 32882 - 32879 + 1 = 4 numbers. The project range starts at
// 32883, directly behind it, so a fifth pile entry would collide with the first project entry.
inline constexpr CommandId ID_RECENT_PILE_FIRST = 32879;  // to 32882
inline constexpr CommandId ID_RECENT_PILE_LAST = 32882;
// Also four numbers, closed in on both sides: 32882 is the last pile entry and 32887 already
// clears the pile list.
inline constexpr CommandId ID_RECENT_PROJECT_FIRST = 32883;  // to 32886
inline constexpr CommandId ID_RECENT_PROJECT_LAST = 32886;
inline constexpr CommandId ID_CLEAR_RECENT_PILES = 32887;
inline constexpr CommandId ID_CLEAR_RECENT_PROJECTS = 32888;
// The numbers from 57600 (0xE100) are the standard command numbers of MFC, which keeps 0xE000 and
// up for itself; a program's own commands belong in 0x8000 to 0xDFFF, as 32771 (0x8003) does.
inline constexpr CommandId ID_FILE_NEW = 57600;
inline constexpr CommandId ID_FILE_OPEN = 57601;
inline constexpr CommandId ID_FILE_PRINT_SETUP = 57606;
inline constexpr CommandId ID_FILE_PRINT = 57607;
inline constexpr CommandId ID_FILE_PRINT_PREVIEW = 57609;
inline constexpr CommandId ID_APP_EXIT = 57665;

// Edit menu.
inline constexpr CommandId ID_RECOVER_WAVEFORM = 32783;
inline constexpr CommandId ID_MOVE_WAVEFORM = 32786;
inline constexpr CommandId ID_ZERO_FRONT = 32787;
inline constexpr CommandId ID_CUT_BACK = 32788;
inline constexpr CommandId ID_STRETCH = 32790;
inline constexpr CommandId ID_COMPRESS = 32791;
inline constexpr CommandId ID_ALIGN_PILE_HEAD = 32792;
inline constexpr CommandId ID_ZOOM = 32849;
inline constexpr CommandId ID_OVERLAP = 32897;
inline constexpr CommandId ID_DELETE_WAVEFORM = 32903;
inline constexpr CommandId ID_REVERSE = 32907;
inline constexpr CommandId ID_ZOOM_AREA = 32950;
inline constexpr CommandId ID_UNDO = 32957;
inline constexpr CommandId ID_REDO = 32958;
inline constexpr CommandId ID_FILE_NAMES_AS_PILE_NUMBERS = 32974;

// View menu.
inline constexpr CommandId ID_STATISTICS = 32893;
inline constexpr CommandId ID_TOGGLE_INFO_AREA = 32904;
inline constexpr CommandId ID_SAMPLING_PARAMETER = 32934;
// Equal to AFX_IDW_TOOLBAR below (0xE800 is 59392), as the status bar's 59393 is to 0xE801: in MFC
// the command that shows or hides a bar carries the bar's own identifier. Change neither without
// the other.
inline constexpr CommandId ID_VIEW_TOOLBAR = 59392;
inline constexpr CommandId ID_VIEW_STATUS_BAR = 59393;

// Setting menu.
inline constexpr CommandId ID_PILE_HEAD = 32801;
inline constexpr CommandId ID_OPTIONS = 32822;
inline constexpr CommandId ID_PROJECT_INFO = 32823;
inline constexpr CommandId ID_CLEAR_MARKS = 32851;
inline constexpr CommandId ID_PEAK_FREQ = 32857;
inline constexpr CommandId ID_DEFECTS = 32866;
inline constexpr CommandId ID_PILE_TOE = 32867;
inline constexpr CommandId ID_PRINT_MARK = 32935;

// Process menu.
inline constexpr CommandId ID_ROTATION = 32785;
inline constexpr CommandId ID_REMOVE_DC = 32789;
inline constexpr CommandId ID_SMOOTH = 32808;
inline constexpr CommandId ID_INTEGRATE = 32809;
inline constexpr CommandId ID_FILTER = 32810;
inline constexpr CommandId ID_MAGNIFY = 32811;
inline constexpr CommandId ID_AMPLITUDE_SPECTRUM = 32812;
inline constexpr CommandId ID_AUTO_POWER_SPECTRUM = 32813;
inline constexpr CommandId ID_WAVELET = 32865;
inline constexpr CommandId ID_MACRO_SETTINGS = 32900;
inline constexpr CommandId ID_BATCH_BY_MACRO = 32901;
inline constexpr CommandId ID_ROTATE_FORWARD = 32909;
inline constexpr CommandId ID_ROTATE_REVERSE = 32910;
inline constexpr CommandId ID_AMP_INCREASE = 32911;
inline constexpr CommandId ID_AMP_DECREASE = 32912;
inline constexpr CommandId ID_WAVELET_INCREASE = 32913;
inline constexpr CommandId ID_WAVELET_DECREASE = 32914;
inline constexpr CommandId ID_PARAMETER_RECOVERY = 32915;
inline constexpr CommandId ID_BATCH = 32946;

// Tools menu.
inline constexpr CommandId ID_REPORT = 32816;
inline constexpr CommandId ID_SUMMARY_TABLE = 32817;
inline constexpr CommandId ID_IMPORT_K4500 = 32970;
inline constexpr CommandId ID_DATA_CONVERSION_1 = 32971;
inline constexpr CommandId ID_DATA_CONVERSION_2 = 32972;
inline constexpr CommandId ID_EXPORT_WORD_FILES = 32979;

// Help, and commands in no menu.
inline constexpr CommandId ID_HELP = 32818;
// Another of the framework's standard numbers, 0xE140, directly before ID_APP_EXIT.
inline constexpr CommandId ID_APP_ABOUT = 57664;
inline constexpr CommandId ID_SAMPLING_SETTINGS = 32937;
inline constexpr CommandId ID_START_SAMPLING = 32938;
inline constexpr CommandId ID_STOP_SAMPLING = 32939;
inline constexpr CommandId ID_NEW_PILE = 32940;
inline constexpr CommandId ID_NEW_CHANNEL = 32941;
inline constexpr CommandId ID_SHOW_WAVE_VIEW = 32942;
inline constexpr CommandId ID_SHOW_OVERLAP_VIEW = 32943;
inline constexpr CommandId ID_CLEAR_COLLECTED_BLOWS = 32944;
inline constexpr CommandId ID_LANGUAGE_CHINESE = 32948;
inline constexpr CommandId ID_LANGUAGE_ENGLISH = 32949;

// Resource numbers of the two menu, accelerator and toolbar sets.
inline constexpr int IDR_MAINFRAME = 155;   // the default set
inline constexpr int IDR_NONPIT_SET = 128;  // the Non-PIT set, Chinese only

// Framework bar identifiers.
inline constexpr int AFX_IDW_TOOLBAR = 0xE800;
inline constexpr int AFX_IDW_STATUS_BAR = 0xE801;
inline constexpr int AFX_IDW_PANE_FIRST = 0xE900;

}
