// The storage tests' name for the shared task runner (tests/common/TaskRunner.h).
#pragma once

#include "TaskRunner.h"

namespace sovra::test {

template<class T>
T run(QCoro::Task<T> task)
{
    return sovra::testing::await(std::move(task));
}

inline void run(QCoro::Task<void> task)
{
    sovra::testing::await(std::move(task));
}

} // namespace sovra::test
