#include "framework/ai/behavior_tree_builder.h"

#include "framework/core/log.h"

namespace vorn {

namespace {
// Frees a root replaced during its own tick once that tick is over, even
// when the tick ends in an error.
class TickScope {
 public:
  TickScope(bool& ticking, std::unique_ptr<Behavior>& retired) : _ticking(ticking), _retired(retired) {
    _ticking = true;
  }
  ~TickScope() {
    _ticking = false;
    _retired.reset();
  }
  TickScope(const TickScope&) = delete;
  TickScope& operator=(const TickScope&) = delete;

 private:
  bool& _ticking;
  std::unique_ptr<Behavior>& _retired;
};
}  // namespace

void BehaviorTreeBuilder::ReplaceRoot(std::unique_ptr<Behavior> root) {
  if (root) root->Reset();
  if (_ticking && _root) {
    // Only the outermost replacement is still on the stack; later ones were never ticked.
    if (!_retired) _retired = std::move(_root);
  }
  _root = std::move(root);
}

void BehaviorTreeBuilder::Tick() {
  if (!_root) {
    Log::Error("行为树根节点不能为空");
    return;
  }
  if (!_root->IsTerminated()) {
    _isLog = true;
    const TickScope scope(_ticking, _retired);
    _root->Tick();
    return;
  }
  if (!_isLog) return;
  _isLog = false;
  if (LogFinish) Log::Debug("行为树执行完成,状态为", _root->NowStatus());
  // A copy, so that the callback may replace itself.
  const auto callback = TerminatedCallback;
  if (callback) callback();
}

}  // namespace vorn
