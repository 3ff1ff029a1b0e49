#!/bin/bash
# Hides faces, number plates and contact details in every picture of a list,
# as a Slurm job array: each task takes its own share of the list (--shard)
# and writes its own report, and no two tasks touch the same picture.
#
#   sbatch --array=0-N tessary-array.sbatch LIST OUTDIR OPERATION...
#
# LIST names the pictures one a line (paths as the nodes see them), OUTDIR is
# the folder, on storage all nodes share, that the outputs go into;
# OPERATION... are tessary-cli's options, --keep-tree ROOT among them where
# the pictures' folders should be kept. Task K of N (--array=0-(N-1), as one
# range from 0) writes OUTDIR.reports/task-K.jsonl.
#
# Resumable: submit the same command again and each task does what its
# previous run left undone (--skip-existing), adding to its report. To rerun
# some tasks alone, say how many there are in all, as in
#   TESSARY_SHARDS=4 sbatch --array=2 tessary-array.sbatch LIST OUTDIR ...
#
# Each task runs one picture at a time unless given more processors
# (--cpus-per-task). TESSARY_CLI names the program where it is not on PATH;
# TESSARY_REPORTS the folder for the reports.
#SBATCH --job-name=tessary
#SBATCH --output=tessary-%A_%a.log
set -euo pipefail

if [ $# -lt 3 ]; then
    echo "usage: sbatch --array=0-N $0 LIST OUTDIR OPERATION..." >&2
    exit 2
fi
list=$1 outdir=$2
shift 2
if [ -z "${SLURM_ARRAY_TASK_ID:-}" ]; then
    echo "$0: not a task of a job array: submit it with sbatch --array=0-N" >&2
    exit 2
fi
task=$SLURM_ARRAY_TASK_ID
shards=${TESSARY_SHARDS:-$((SLURM_ARRAY_TASK_MAX + 1))}
reports=${TESSARY_REPORTS:-${outdir%/}.reports}
mkdir -p "$outdir" "$reports"

exec "${TESSARY_CLI:-tessary-cli}" "$@" --files-from "$list" --out-dir "$outdir" \
    --shard "$task/$shards" --skip-existing --quiet --report "$reports/task-$task.jsonl" \
    -j "${SLURM_CPUS_PER_TASK:-1}"
