// Runs a script on an execution context of its own, the way the script host does: the script
// runs until it yields (from inside its wait), and the caller resumes it when it pleases.
#pragma once

#include <memory>

namespace sim_host {

class ScriptFiber {
  public:
    explicit ScriptFiber(void (*entry)());
    ~ScriptFiber();
    ScriptFiber(const ScriptFiber&) = delete;
    ScriptFiber& operator=(const ScriptFiber&) = delete;

    // Runs the script from where it last yielded (or from its start) until it yields again.
    // Returns false, running nothing, once the script's entry has returned.
    bool resume();

    // Called on the script's own context: hands control back to whoever resumed it.
    void yield();

    // Whether the calling code runs on this script's context.
    bool isCurrent() const;

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace sim_host
