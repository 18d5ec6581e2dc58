#pragma once
// Presentation files shaped as an attacker would shape them: template and
// instance structures that are cyclic, shared, deep or wide. Each is small
// on disk and written with the byte-level fixture builder, never the
// engine's writer. Object n has the id Guid(n, 0, 0, 0); the cases' own
// objects start at 1000.
#include "Core/Utility/Guid.h"

#include <cstdint>
#include <string>
#include <vector>

namespace hostile {
// A template listed below its own descendant: group 1 holds group 2 which
// holds group 1 again (`selfLoop`: group 1 holds itself). One instance of
// group 1 sits under the root scene.
std::vector<uint8_t> TemplateCycle(bool selfLoop);
// Templates two to a level, each holding both of the next level: 2^levels
// paths through the template tree, one instance of the top.
std::vector<uint8_t> TemplateDiamond(uint32_t levels);
// A chain of templates linked by id only (each listed twice, nesting two
// deep), `length` long.
std::vector<uint8_t> TemplateChain(uint32_t length);
// `length` group instances, each linked under the one before, the first
// under the root scene; `rootFirst` orders the links from the top down,
// otherwise from the bottom up.
std::vector<uint8_t> InstanceChain(uint32_t length, bool rootFirst);
// `count` group instances side by side under the root scene.
std::vector<uint8_t> Siblings(uint32_t count);
// The same with the instances' ids the file's writer chose: `idOf(n)` for
// the n-th, counted from 0; they must differ from each other and from the
// fixture's own small ids.
std::vector<uint8_t> Siblings(uint32_t count, Guid (*idOf)(uint32_t n));
// One layer under the root scene holding `count` group instances side by
// side: many children of one node below the scene.
std::vector<uint8_t> GroupsInOneLayer(uint32_t count);
// The same with one behavior under the root scene running `script`.
std::vector<uint8_t> GroupsInOneLayerWithBehavior(uint32_t count, const std::string& script);
// `count` behavior instances under the root scene sharing one embedded
// behavior item.
std::vector<uint8_t> SharedBehaviors(uint32_t count);
// `length` group instances side by side under the root scene, each timed by
// a context that the one before owns: a chain in time only.
std::vector<uint8_t> TimeChain(uint32_t length);
// A component list that announces `announced` children and holds one.
std::vector<uint8_t> OverAnnouncedList(uint32_t announced);
} // namespace hostile
