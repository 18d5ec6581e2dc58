/*
 * Gives names to the numeric ids by which the applet's pages fetch their texts, and declares the
 * lookup. A new text needs both a constant here and an entry in the table of AppletStrings.cpp;
 * with the constant alone the code still builds, but the lookup yields an empty string.
 */
#pragma once
// The applet's user texts, by their ids.
#include "Platform/Resources/StringTable.h"

inline constexpr uint32_t kStringSheetTitle = 101;
inline constexpr uint32_t kStringUpdaterFailed = 102;
inline constexpr uint32_t kStringErrorTitle = 103;
inline constexpr uint32_t kStringClientVersionFormat = 104;
inline constexpr uint32_t kStringUnknownVersion = 105;
// These three fall between the row names 1004 and 1008 below, so check both groups before choosing
// a new id.
inline constexpr uint32_t kStringHomePage = 1005;
inline constexpr uint32_t kStringSupportPage = 1006;
inline constexpr uint32_t kStringGalleryPage = 1007;

// Row names of the System page and column heads.
inline constexpr uint32_t kStringOpenGLVersion = 1001;
inline constexpr uint32_t kStringOpenGLVendor = 1002;
inline constexpr uint32_t kStringOpenGLRenderer = 1003;
inline constexpr uint32_t kStringOpenGLExtension = 1004;
inline constexpr uint32_t kStringColorDepth = 1008;
// The numbers from here on have gaps, 2005 being followed by 2008, so one id cannot be computed
// from another.
inline constexpr uint32_t kStringModule = 2000;
inline constexpr uint32_t kStringVersion = 2001;
inline constexpr uint32_t kStringScreenWidth = 2002;
inline constexpr uint32_t kStringScreenHeight = 2003;
inline constexpr uint32_t kStringRefreshRate = 2004;
inline constexpr uint32_t kStringBitDepth = 2005;
inline constexpr uint32_t kStringDriver = 2008;
inline constexpr uint32_t kStringDriverVersion = 2011;
inline constexpr uint32_t kStringOperatingSystem = 2012;
inline constexpr uint32_t kStringBrowserVersion = 2018;
inline constexpr uint32_t kStringTotalPhysicalRam = 2020;
inline constexpr uint32_t kStringDate = 2022;
inline constexpr uint32_t kStringPath = 2023;

// The text of the id; empty when the table has none.
const char* AppletString(uint32_t id);
