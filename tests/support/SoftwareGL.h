#pragma once
// Mesa's llvmpipe, whatever GPU the machine has. Call before the first
// context of the process opens.
void UseSoftwareGL();
