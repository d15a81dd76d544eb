#pragma once

// The dialogs of the configuration and their controls, as the resource
// scripts in app/main and the code both name them. #define lines, because
// the resource compiler reads neither enums nor constants.

// "Set hotkey": a combination captured, or a key pressed alone after its
// modifiers were ticked, for the keys Windows keeps with their modifiers.
#define IDD_SET_HOTKEY 210
#define IDC_SET_HOTKEY_KEY 1110
#define IDC_SET_HOTKEY_WIN 1111
#define IDC_SET_HOTKEY_CTRL 1112
#define IDC_SET_HOTKEY_SHIFT 1113
#define IDC_SET_HOTKEY_ALT 1114

// The hotkey-conflict dialog; it closes with IDCANCEL.
#define IDD_HOTKEY_CONFLICT 209
#define IDC_CONFLICT_LIST 1105
#define IDC_CONFLICT_CHANGE 1106
#define IDC_CONFLICT_DISABLE 1107
#define IDC_CONFLICT_SKIP 1108
#define IDC_CONFLICT_DONT_ASK 1109
#define IDC_CONFLICT_LOW_LEVEL 1119

// The download dialog: the file, where it comes from, the bar and the state.
#define IDD_DOWNLOAD 206
#define IDC_DOWNLOAD_FILE 1093
#define IDC_DOWNLOAD_URL 1094
#define IDC_DOWNLOAD_PROGRESS 1095
#define IDC_DOWNLOAD_STATUS 1096
