// Operations over every layer or actor of a subtree, each visiting children
// before their parents. "Layers" are the tasks of kind 0x20 (GxTaskLayer),
// "actors" those of kind 0x10 (GxTaskActor). The "first" forms walk a chain of
// siblings, starting at the given task, with each one's subtree.
#pragma once

#include <cstdint>

class GxTaskBase;

// Clear on every layer below the task, then on the task when it is a layer.
void GxClearLayersInTree(GxTaskBase* task);
// Clear on every layer of the chain whose layer type is layerType (0: every layer).
void GxResetLayersInTreeByType(GxTaskBase* firstTask, int32_t layerType);
// Unload (fadeTime) on every layer of the chain whose layer type is layerType (0: every layer).
void GxUnloadLayersInTree(GxTaskBase* firstTask, int32_t fadeTime, int32_t layerType);
// EndTransit on every layer of the subtree, the task included.
void GxFinishLayerTransitsInTree(GxTaskBase* task);
// FlushActions on every actor of the subtree, the task included.
void GxFlushActionsInTree(GxTaskBase* task);
// FlushActions on every actor of the chain.
void GxFlushActionsInSiblings(GxTaskBase* firstTask);
// Whether a layer of the subtree (the task included) is cross-fading.
bool GxIsAnyLayerTransiting(GxTaskBase* task);
// Whether an actor of the subtree (the task included) has queued actions.
bool GxHasPendingActionsInTree(GxTaskBase* task);
