#pragma once
// What loading a file leaves for the presentation to build its run-time
// instances from: per time context, the objects placed in it with their
// attribute snapshots, and the links between them. Also kept by the
// presentation to return to its loaded state.
#include "Core/TransM/ObjectStateList.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/Guid.h"
#include "Core/VirtualAssets/VAssetMediator.h"

#include <cstdint>
#include <map>
#include <vector>

struct ObjectLinkRecord {
    Guid childId;
    Guid parentId;
    Guid contextId;
    int32_t typeCode = 0;
    int32_t start = 0;
    int32_t end = 0;
    int32_t index = 0;
};

struct TimeContextRecord {
    Guid contextId;
    // The asset whose time node holds the objects of this context.
    Guid timeOwnerId;
    int32_t start = 0;
    int32_t duration = 0;
    int32_t contextValue = 0;
    ObjectStateList objects;
    std::vector<ObjectLinkRecord> links;
};

using TimeContextMap = std::map<Guid, TimeContextRecord, GuidLess>;
