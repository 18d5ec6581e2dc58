#pragma once
// Tests must hold whatever locale the host sets; a comma-decimal one
// catches number text that follows the process locale.
void UseTestLocale();
