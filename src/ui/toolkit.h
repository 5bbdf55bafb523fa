// The screen toolkit in one include: colours and box strings, windows and shadows, message
// and yes/no boxes, the menu engine, the background screen and the seams to the rest.
#pragma once

#include "src/ui/background.h"
#include "src/ui/colours.h"
#include "src/ui/menu.h"
#include "src/ui/messages.h"
#include "src/ui/toolkit_hooks.h"
#include "src/ui/windows.h"
#include "src/ui/yesno.h"
