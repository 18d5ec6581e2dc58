/*
 * Gives the one constant table that ties an event id to its kind mask and handler name.
 */
#include "Core/Event/EventTypeTable.h"

// Ids run from 1 without gaps, so row id - 1 holds an id; below the group byte each mask has a
// single bit, distinct within its group.
const EventTypeRow EventTypeTable[kEventTypeCount] = {
    {1, 0x08000001, u"onMouseDown"},     {2, 0x08000002, u"onMouseUp"},       {3, 0x08000004, u"onMouseOver"},
    {4, 0x08000008, u"onMouseOut"},      {5, 0x08000010, u"onMouseDblClick"}, {6, 0x04000001, u"onKeyDown"},
    {7, 0x04000002, u"onKeyUp"},         {8, 0x04000004, u"onChar"},          {9, 0x02000001, u"onLoadStart"},
    {10, 0x02000002, u"onLoadReady"},    {11, 0x02000004, u"onLoadComplete"}, {12, 0x02000008, u"onLoadError"},
    {13, 0x01000001, u"onUpdate"},       {14, 0x01000002, u"onTimer"},        {15, 0x01000004, u"onCommand"},
    {16, 0x01000020, u"onAttach"},       {17, 0x01000040, u"onDetach"},       {18, 0x10000001, u"onBuffered"},
    {19, 0x10000002, u"onConnect"},      {20, 0x10000004, u"onMediaComplete"}, {21, 0x10000008, u"onMediaError"},
};
