/*
 * Applies one operation to the layers or actors of a task tree, or asks whether one of them is
 * still busy. The public functions wrap the work in a small callback and hand it to one of two
 * walkers: one takes a task with its subtree, the other a task and its following siblings with
 * theirs. A callback that returns false lets the walk go on, so operations return false and
 * questions return true at the first match.
 */
#include "core/layer_tree.h"

#include "core/task_layer.h"

namespace {

// Calls fn on every task of the subtree below task, children before parents,
// then on task; stops at the first call that returns true and returns true.
// The next sibling is read after a call returns.
template <typename Fn>
bool VisitSubtree(GxTaskBase* task, const Fn& fn) {
    // For a task A with children B and C the order is B, C, A. The callback must leave its task
    // alive and linked, since the walk goes on from it.
    for (GxTaskBase* child = task->GetFirstChild(); child; child = child->GetNextSibling()) {
        if (VisitSubtree(child, fn)) return true;
    }
    return fn(task);
}

// Siblings before first are not visited. A null first is an empty chain, so callers need no null
// check.
template <typename Fn>
bool VisitChain(GxTaskBase* first, const Fn& fn) {
    for (GxTaskBase* task = first; task; task = task->GetNextSibling()) {
        if (VisitSubtree(task, fn)) return true;
    }
    return false;
}

GxTaskLayer* AsLayer(GxTaskBase* task) {
    // The kind test spares other tasks the slower dynamic_cast.
    return task->HasKind(kGxTaskKindLayer) ? dynamic_cast<GxTaskLayer*>(task) : nullptr;
}

GxTaskActor* AsActor(GxTaskBase* task) {
    return task->HasKind(kGxTaskKindActor) ? dynamic_cast<GxTaskActor*>(task) : nullptr;
}

bool FlushActor(GxTaskBase* task) {
    if (GxTaskActor* actor = AsActor(task)) actor->FlushActions();
    return false;
}

bool HasLayerType(const GxTaskLayer* layer, int32_t layerType) {
    // Type 0 stands for any layer type.
    return layerType == 0 || layer->GetLayerType() == layerType;
}

}  // namespace

void GxClearLayersInTree(GxTaskBase* task) {
    if (!task) return;
    auto clear = [](GxTaskBase* t) {
        if (GxTaskLayer* layer = AsLayer(t)) layer->Clear();
        return false;
    };
    VisitSubtree(task, clear);
}

void GxResetLayersInTreeByType(GxTaskBase* firstTask, int32_t layerType) {
    auto clear = [layerType](GxTaskBase* t) {
        GxTaskLayer* layer = AsLayer(t);
        if (layer && HasLayerType(layer, layerType)) layer->Clear();
        return false;
    };
    VisitChain(firstTask, clear);
}

void GxUnloadLayersInTree(GxTaskBase* firstTask, int32_t fadeTime, int32_t layerType) {
    auto unload = [fadeTime, layerType](GxTaskBase* t) {
        GxTaskLayer* layer = AsLayer(t);
        if (layer && HasLayerType(layer, layerType)) layer->Unload(fadeTime);
        return false;
    };
    VisitChain(firstTask, unload);
}

void GxFinishLayerTransitsInTree(GxTaskBase* task) {
    if (!task) return;
    auto finish = [](GxTaskBase* t) {
        if (GxTaskLayer* layer = AsLayer(t)) layer->EndTransit();
        return false;
    };
    VisitSubtree(task, finish);
}

void GxFlushActionsInTree(GxTaskBase* task) {
    if (!task) return;
    VisitSubtree(task, FlushActor);
}

void GxFlushActionsInSiblings(GxTaskBase* firstTask) {
    VisitChain(firstTask, FlushActor);
}

bool GxIsAnyLayerTransiting(GxTaskBase* task) {
    if (!task) return false;
    auto transiting = [](GxTaskBase* t) {
        GxTaskLayer* layer = AsLayer(t);
        return layer && layer->IsTransiting();
    };
    return VisitSubtree(task, transiting);
}

bool GxHasPendingActionsInTree(GxTaskBase* task) {
    if (!task) return false;
    auto pending = [](GxTaskBase* t) {
        GxTaskActor* actor = AsActor(t);
        return actor && !actor->IsActionIdle();
    };
    return VisitSubtree(task, pending);
}
