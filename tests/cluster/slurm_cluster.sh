# A single-node Slurm cluster that lives in one temporary folder, for the
# tests that submit the shipped job scripts. Source common.sh and this, then
# call start_cluster: it makes the folder ($cluster), starts munged,
# slurmctld and slurmd there and waits until the node ($node) is idle. slurmd
# runs only as root, so for anyone else the test is skipped at once. An
# exit trap cancels any job left and stops exactly the three daemons it
# started, by their pids, however the test ends, and removes the folder.
# The clients (sbatch, sinfo, ...) find the cluster through SLURM_CONF.

daemon_pids=()

# A TCP port nobody listens on; random, so that two builds can run their
# tests at the same time. Fails when ss does, which would make every port
# look free.
free_port() {
  local port listeners
  while :; do
    port=$((20000 + RANDOM % 40000))
    listeners=$(ss -Htln "sport = :$port") || { echo "ss -Htln ended with status $?" >&2; return 1; }
    [ -n "$listeners" ] || { echo "$port"; return; }
  done
}

queue_empty() {
  [ -z "$(squeue --noheader)" ]
}

# The processes that hold a file of the cluster's folder open: the daemons,
# slurmctld's script helper, and the step daemons and job processes that
# slurmd starts and that end on their own.
cluster_processes() {
  local fd
  for fd in /proc/[0-9]*/fd/*; do
    [[ $(readlink "$fd" 2>/dev/null) == "$cluster"/* ]] && echo "${fd#/proc/}"
  done | cut -d/ -f1 | sort -un
}

# Whether only the daemons and their direct children are left.
jobs_ended() {
  local pid parent
  for pid in $(cluster_processes); do
    parent=$(awk '/^PPid:/ { print $2 }' "/proc/$pid/status" 2>/dev/null) || continue
    [[ " ${daemon_pids[*]} " == *" $pid "* || " ${daemon_pids[*]} " == *" $parent "* ]] || return 1
  done
}

nothing_left() {
  [ -z "$(cluster_processes)" ]
}

stop_cluster() {
  local status=$?
  if [ ${#daemon_pids[@]} -eq 3 ]; then
    scancel --user="$(id -un)" 2>/dev/null || true
    wait_for 20 queue_empty || echo "jobs left in the queue: $(squeue 2>&1)" >&2
    wait_for 20 jobs_ended || echo "job processes left: $(cluster_processes)" >&2
  fi
  local pid
  for pid in "${daemon_pids[@]}"; do
    kill -TERM "$pid" 2>/dev/null || true
  done
  for pid in "${daemon_pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  if ! wait_for 20 nothing_left; then
    echo "FAIL: processes of the cluster still running:" >&2
    ps -o pid,ppid,args -p "$(cluster_processes | paste -sd,)" >&2
    status=1
  fi
  rm -rf "${cluster:?}"
  exit "$status"
}

node_idle() {
  [ "$(sinfo --noheader --nodes="$node" --format=%t)" = idle ]
}

# wait_for_node SECONDS: until the node is idle; fails at once when one of
# the daemons has ended, with its log, rather than at the time limit.
wait_for_node() {
  local tries=$(($1 * 5)) i names=(munged slurmctld slurmd)
  echo "waiting up to $1 s for node $node to be idle"
  until node_idle 2>/dev/null; do
    for i in 0 1 2; do
      kill -0 "${daemon_pids[$i]}" 2>/dev/null || fail "${names[$i]} ended before node $node was idle"
    done
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || fail "node $node not idle after $1 s: $(sinfo 2>&1)"
    sleep 0.2
  done
}

start_cluster() {
  [ "$(id -u)" -eq 0 ] || skip "the single-node Slurm needs root"
  require "slurm-wlm munge iproute2" munged mungekey slurmctld slurmd sbatch sinfo squeue scancel scontrol ss
  cluster=$(mktemp -d "${TMPDIR:-/tmp}/slurm-test.XXXXXX")
  trap stop_cluster EXIT
  mkdir -p "$cluster"/{munge,state,spool,log,run}
  post_mortem+=("$cluster"/log/{munged,slurmctld,slurmd}.log)
  node=$(hostname -s)

  echo "starting munged, slurmctld and slurmd in $cluster"
  mungekey --create --keyfile="$cluster/munge/munge.key"
  munged --foreground --force \
    --key-file="$cluster/munge/munge.key" \
    --socket="$cluster/munge/munge.socket" \
    --pid-file="$cluster/run/munged.pid" \
    --seed-file="$cluster/munge/munged.seed" \
    --log-file="$cluster/log/munged.log" >/dev/null 2>&1 &
  daemon_pids+=($!)
  wait_for 10 test -S "$cluster/munge/munge.socket" || fail "munged did not start"

  # The node as slurmd sees it: its cores, sockets and memory.
  local hardware
  hardware=$(slurmd -C | sed -n '1s/^NodeName=[^ ]* //p')
  [[ $hardware == CPUs=* ]] || fail "slurmd -C: $hardware"
  # Plugins that need neither cgroups nor a database, so that the cluster
  # also runs as root in a container.
  local ctld_port slurmd_port
  ctld_port=$(free_port) || fail "no free port for slurmctld"
  slurmd_port=$(free_port) || fail "no free port for slurmd"
  cat >"$cluster/slurm.conf" <<CONF
ClusterName=testcluster
SlurmctldHost=$node(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
SlurmUser=$(id -un)
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$cluster/munge/munge.socket
StateSaveLocation=$cluster/state
SlurmdSpoolDir=$cluster/spool
SlurmctldPidFile=$cluster/run/slurmctld.pid
SlurmdPidFile=$cluster/run/slurmd.pid
SlurmctldLogFile=$cluster/log/slurmctld.log
SlurmdLogFile=$cluster/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SwitchType=switch/none
MpiDefault=none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
ReturnToService=2
KillWait=2
NodeName=$node NodeAddr=127.0.0.1 $hardware State=UNKNOWN
PartitionName=test Nodes=$node Default=YES MaxTime=INFINITE State=UP
CONF
  export SLURM_CONF=$cluster/slurm.conf

  slurmctld -D -f "$SLURM_CONF" >/dev/null 2>&1 &
  daemon_pids+=($!)
  slurmd -D -f "$SLURM_CONF" >/dev/null 2>&1 &
  daemon_pids+=($!)
  wait_for_node 60
}
