#pragma once
// The text a behavior's script is compiled from. A behavior file's layout
// puts line breaks before the author's text (the section's own and one
// more); the engine counts the first line of what it compiles as 0. With
// the leading line breaks made exactly one, a script error names the line
// of the author's text, counted from 1, whatever the line ends and however
// the text reached the behavior.
#include "Common/Code/NarrowString.h"
#include "Common/Code/WideString.h"

NarrowString BehaviorScriptSource(const WideString& text);
