#pragma once
// The control's own identifiers, fixed once: its class, its dual and event
// interfaces, its type library, its component category, the page-site
// interface through which a page answers it, the one through which the
// page delivers its window's messages, the two that tell a failure and the
// one that tells an author's mistakes.
#include "Core/Utility/Guid.h"

inline const Guid CLSID_TuvikClient2{0x85884471, 0x9E33492D, 0xB07582FD, 0xC8209550};
inline const Guid IID_ITuvikClient2{0x112CAFC8, 0x80AB472D, 0xBB65351B, 0x160B2396};
inline const Guid DIID__TuvikClientEvents2{0x22B0A09E, 0x4EEE497C, 0xBBD1FF96, 0x49D98CFE};
inline const Guid LIBID_TUVIKCLIENTPROJECTLib2{0xD734E254, 0xF04D4935, 0xB1254B71, 0x1B1647C5};
inline const Guid CATID_TuvikControls{0x8E7FD2EB, 0xADB647D1, 0x93CDB53F, 0x3D4A7DE7};
inline const Guid IID_ITuvikPageSite{0x3F0B6C2E, 0x9D41470B, 0x8E5A61C4, 0xB72D90F3};
inline const Guid IID_IControlWindowMessages{0x52A5110C, 0x5C6C4896, 0x9C4F13F8, 0xC86498A2};
inline const Guid IID_IControlFatalError{0x6E1D3B52, 0x8A4F4C17, 0xA2D95B60, 0x3F7C1E84};
inline const Guid IID_IControlLoadFailures{0x5B8A125D, 0x4EA84158, 0xA41E9777, 0x8E8086C5};
inline const Guid IID_IControlAuthorNotices{0x65182482, 0x0B9C4631, 0xBC896BE7, 0x96909D03};

inline constexpr const char* kTuvikClientProgId = "Tuvik.ClientActiveX.1";
inline constexpr const char* kTuvikClientIndependentProgId = "Tuvik.ClientActiveX";
