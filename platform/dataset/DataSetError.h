#pragma once
// The error a client dataset raises: a field that is not there, a value a field
// refuses, an operation the dataset's state does not allow, a provider that cannot
// open or apply. It passes to the caller like any other AppError.

#include "platform/error/AppError.h"

namespace dataset {

class DataSetError : public AppError {
public:
    using AppError::AppError;
};

} // namespace dataset
