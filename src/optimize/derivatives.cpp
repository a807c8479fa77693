// The derivative columns of TKalmoOptz, one system copy per worker: every
// column starts from an exact copy of the system as the iteration found it,
// changes its own parameter there and evaluates, so that a column does not
// depend on the others nor on the thread that computes it, and one thread
// gives all cores' bits. Workers touch only their copies and their own
// slots; the queue, the gauge, the beeps and the chief-ray warning stay
// with the calling thread, which pumps and counts before each column.

#include "optimize/kalmo_optz.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "core/msgqueue.h"
#include "core/parallel.h"
#include "model/document.h"
#include "model/exactcopy.h"
#include "model/glasslookup.h"
#include "optimize/evaluate.h"
#include "optimize/functions.h"
#include "optimize/parameters.h"

namespace {

// What a column leaves for the calling thread.
struct TColumnResult {
    int ran = 0;
    int ok = 0;
    TOptimizationFaults faults;
    STRING warning;  // the chief-ray warning its evaluation gave, if any
    int glassWarnings = 0;
};

}  // namespace

// A system with the optimizer's settings bound to it: the originals as the
// iteration found them, or a worker's copy, set afresh from the originals
// for every try of a column.
struct TWorkerCopy {
    TSystemImage doc;
    TOptimizationParameters parameters;
    TOptimizationFunctions functions;

    void Reset(const TSystemImage& system, const TOptimizationParameters& p, const TOptimizationFunctions& f)
    {
        CopyExact(doc, system);
        parameters = p;
        parameters.Doc = &doc;
        functions = f;
        functions.Doc = &doc;
    }
    void Reset(const TWorkerCopy& from) { Reset(from.doc, from.parameters, from.functions); }
};

// The originals and a copy per worker, kept for the run: each iteration
// refreshes them in place, on the thread that uses them, and nothing is
// freed until the run ends.
struct TColumnCopies {
    TWorkerCopy originals;
    std::vector<std::unique_ptr<TWorkerCopy>> workers;
};

namespace {

// A column's hold on its thread: the thread's SystemModified as the column
// found it comes back when it ends, and its chief-ray warnings go to the
// column's own text meanwhile.
class TColumnScope {
public:
    explicit TColumnScope(STRING& warning) : modified_(SystemModified), sink_(RedirectChiefRayWarnings(&warning)) {}
    ~TColumnScope()
    {
        SystemModified = modified_;
        RedirectChiefRayWarnings(sink_);
    }
    TColumnScope(const TColumnScope&) = delete;
    TColumnScope& operator=(const TColumnScope&) = delete;

private:
    int modified_;
    STRING* sink_;
};

}  // namespace

void TColumnCopiesDeleter::operator()(TColumnCopies* copies) const { delete copies; }

int TKalmoOptz::EvaluatesApart() const
{
    return Functions && Parameters && Functions->Doc && Parameters->Doc == Functions->Doc &&
           !Functions->RedrawEachEvaluation && !Functions->UsesNarcissus();
}

int TKalmoOptz::ComputeJacobian()
{
    if (!EvaluatesApart())
        return TOptz::ComputeJacobian();
    TakeDerivativeSteps();
    // The originals as the iteration found them: the calling thread may pump
    // messages between columns.
    if (!Copies)
        Copies.reset(new TColumnCopies());
    TWorkerCopy& originals = Copies->originals;
    originals.Reset(*Functions->Doc, *Parameters, *Functions);
    const TGlassSnapshot glasses(originals.doc);
    const std::vector<double> steps(h, h + n);

    const int threads = ThreadCount();
    std::vector<std::unique_ptr<TWorkerCopy>>& workers = Copies->workers;
    if (workers.size() < static_cast<std::size_t>(threads))
        workers.resize(static_cast<std::size_t>(threads));
    std::vector<TColumnResult> results(static_cast<std::size_t>(n));
    std::vector<double> columns(static_cast<std::size_t>(n) * m);
    int passed = 0;  // the leading columns known to have passed

    const auto column = [&](int i, int w) {
        std::unique_ptr<TWorkerCopy>& copy = workers[static_cast<std::size_t>(w)];
        if (!copy)
            copy = std::make_unique<TWorkerCopy>();
        TColumnResult& result = results[static_cast<std::size_t>(i)];
        const TGlassSnapshot::Use use(glasses);
        const TColumnScope scope(result.warning);
        const double x = originals.parameters.Value(i);
        for (int t = 0; t < DerivativeTries && !result.ok; ++t) {
            copy->Reset(originals);
            copy->parameters.ApplyParameter(i, x + h[i]);
            result.ok = copy->functions.EvaluateSystem();
            if (!result.ok)
                h[i] *= 0.1;
        }
        double* out = columns.data() + static_cast<std::size_t>(i) * m;
        for (int l = 0; result.ok && l < m; ++l)
            out[l] = copy->functions.Value(l) - f0[l];
        result.faults = copy->functions.Faults;
        result.glassWarnings = use.Warnings();
        result.ran = 1;
    };
    // Before each column, on the calling thread (the columns of earlier
    // rounds have run then, those of its own round not yet): no column
    // before it has failed, the run goes on, and its progress is shown.
    const auto check = [&](int i) {
        for (; passed < i && results[static_cast<std::size_t>(passed)].ran; ++passed)
            if (!results[static_cast<std::size_t>(passed)].ok)
                return false;
        if (StopRequested() || !ActiveRunQueue || !ActiveRunQueue->ProcessMessages())
            return false;
        ShowStage(2, i);
        CountEvaluation();
        ShowTime();
        return true;
    };
    const int done = ParallelForChecked(n, threads, column, check);

    // What the columns in order up to the first failing one leave; the steps
    // of the others are as they were.
    int used = done;
    for (int i = 0; i < done; ++i)
        if (!results[static_cast<std::size_t>(i)].ok) {
            used = i + 1;
            break;
        }
    const int fault = used > 0 && !results[static_cast<std::size_t>(used - 1)].ok;
    std::copy(steps.begin() + used, steps.end(), h + used);
    std::copy(columns.begin(), columns.begin() + static_cast<std::ptrdiff_t>(used - fault) * m, J);
    for (int i = 0; i < used; ++i) {
        const TColumnResult& result = results[static_cast<std::size_t>(i)];
        if (!result.warning.empty())
            PendingStatusMessage = result.warning;
        for (int k = 0; k < result.glassWarnings; ++k)
            WarnGlassIndex();
    }
    if (fault) {
        Functions->Faults = results[static_cast<std::size_t>(used - 1)].faults;
        return 0;
    }
    if (done < n)
        return 0;
    ShowTime();
    return 1;
}
