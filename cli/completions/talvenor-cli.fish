# fish completion for talvenor-cli
set -l commands verify generate scan places
complete -c talvenor-cli -f
complete -c talvenor-cli -n "not __fish_seen_subcommand_from $commands" -a verify -d 'Check numbers, one a line or one CSV column'
complete -c talvenor-cli -n "not __fish_seen_subcommand_from $commands" -a generate -d 'Write valid (or deliberately invalid) numbers'
complete -c talvenor-cli -n "not __fish_seen_subcommand_from $commands" -a scan -d 'Find numbers inside free text, or mask them'
complete -c talvenor-cli -n "not __fish_seen_subcommand_from $commands" -a places -d 'List the region letters and their places'
complete -c talvenor-cli -n "not __fish_seen_subcommand_from $commands" -l version -d 'Show the version'
complete -c talvenor-cli -l help -d 'Show help'

complete -c talvenor-cli -n '__fish_seen_subcommand_from verify scan' -F
complete -c talvenor-cli -n '__fish_seen_subcommand_from verify' -s i -l id -r -d 'Check these numbers instead of files'
complete -c talvenor-cli -n '__fish_seen_subcommand_from verify' -s c -l column -r -d 'CSV input: check this column'
complete -c talvenor-cli -n '__fish_seen_subcommand_from verify' -l header -d 'With --column N: skip a header record'
complete -c talvenor-cli -n '__fish_seen_subcommand_from verify' -s d -l delimiter -x -a 'tab , ; |' -d 'Field separator of CSV input'
complete -c talvenor-cli -n '__fish_seen_subcommand_from verify' -l append -d 'Each input record whole, then its verdict'
complete -c talvenor-cli -n '__fish_seen_subcommand_from verify' -s f -l format -x -a 'tsv csv jsonl json' -d 'Output format'
complete -c talvenor-cli -n '__fish_seen_subcommand_from verify' -l summary -d 'Only counts by reason, kind and place'
complete -c talvenor-cli -n '__fish_seen_subcommand_from verify' -l only-invalid -d 'Write only the invalid inputs'
complete -c talvenor-cli -n '__fish_seen_subcommand_from verify' -l only-valid -d 'Write only the valid inputs'
complete -c talvenor-cli -n '__fish_seen_subcommand_from verify' -s q -l quiet -d 'Write nothing; answer by the exit status'
complete -c talvenor-cli -n '__fish_seen_subcommand_from verify' -l normalise -l normalize -d 'Trim, drop spaces and hyphens, full-width to ASCII'
complete -c talvenor-cli -n '__fish_seen_subcommand_from verify' -l encoding -x -a 'utf-8 big5 cp950 utf-16 utf-16le utf-16be' -d 'Input encoding'

complete -c talvenor-cli -n '__fish_seen_subcommand_from generate' -s n -l count -r -d 'How many numbers'
complete -c talvenor-cli -n '__fish_seen_subcommand_from generate' -l kind -x -a 'national resident resident-old' -d 'Kind of number'
complete -c talvenor-cli -n '__fish_seen_subcommand_from generate' -l place -r -d 'Region letter or place name'
complete -c talvenor-cli -n '__fish_seen_subcommand_from generate' -l gender -x -a 'male female any' -d 'Gender'
complete -c talvenor-cli -n '__fish_seen_subcommand_from generate' -l category -x -a 'foreign mainland hong-kong-macao no-household-registration' -d 'Resident category'
complete -c talvenor-cli -n '__fish_seen_subcommand_from generate' -l seed -r -d 'Same seed and version: the same numbers'
complete -c talvenor-cli -n '__fish_seen_subcommand_from generate' -l unique -d 'No number twice'
complete -c talvenor-cli -n '__fish_seen_subcommand_from generate' -l invalid -r -d 'Share made invalid on purpose'
complete -c talvenor-cli -n '__fish_seen_subcommand_from generate' -l no-header -d 'Leave out the header row of a table'
complete -c talvenor-cli -n '__fish_seen_subcommand_from generate scan places' -s f -l format -x -a 'tsv csv jsonl' -d 'Output format'

complete -c talvenor-cli -n '__fish_seen_subcommand_from scan' -l all -d 'Also well-formed ones failing the checksum'
complete -c talvenor-cli -n '__fish_seen_subcommand_from scan' -l mask -d 'Copy the text with numbers masked'
complete -c talvenor-cli -n '__fish_seen_subcommand_from scan' -l mask-keep -r -d 'Characters kept at each end (HEAD,TAIL)'
complete -c talvenor-cli -n '__fish_seen_subcommand_from generate' -l no-header -d 'Leave out the header row of a table'
