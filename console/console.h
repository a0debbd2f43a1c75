// Terminal, keyboard, configuration and dialogs: every topic header, for the
// program's main and the tests. Product code includes the topic headers it uses.
#pragma once

#include "console/settings.h"
#include "console/terminal.h"
#include "console/signals.h"
#include "console/termcap.h"
#include "console/screen.h"
#include "console/display.h"
#include "console/windows.h"
#include "console/keydecoder.h"
#include "console/keytable.h"
#include "console/rcfile.h"
#include "console/keymaps.h"
#include "console/questions.h"
#include "console/menus.h"
#include "console/keytutor.h"
#include "console/helpboxes.h"
#include "console/promptinput.h"
#include "console/mouse.h"
#include "console/fileprompts.h"
#include "console/browser.h"
#include "console/defaultkeys.h"
