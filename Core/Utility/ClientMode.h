#pragma once
// The process-wide client-mode flag: set by the player when it runs as the
// client of an authoring host. The virtual assets only read it.
void SetClientModeFlag(bool on) noexcept;
bool IsClientMode() noexcept;
